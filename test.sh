#!/usr/bin/env bash
# Builds everything and runs every test: the main build (build/), then the
# same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, which also runs the fuzzers). VANTREL_SANITIZERS=0 skips the
# second.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/scripts/setup.sh"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=$werror >/dev/null
cmake --build "$here/build"
(cd "$here/build" && ctest --output-on-failure -j2)

if [ "${VANTREL_SANITIZERS:-1}" != "0" ]; then
  start=$(date +%s)
  bash "$here/scripts/sanitized_build.sh"
  # Any report fails the test that made it; leaks are reported at exit.
  # The campaign's rules are figures of the shipped levels, measured in the
  # main build; here they would only measure the same levels again, slowly.
  (cd "$here/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j2 -E '^Worlds/CampaignWorld')
  echo "sanitizer build and suite: $(( $(date +%s) - start )) s"
fi
