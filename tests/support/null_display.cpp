/*
 * Opens the null display only when none is ready, but resets the clip area on every call.
 */
#include "support/null_display.h"

#include "display/display.h"
#include "display/draw.h"
#include "platform/i_system.h"
#include "shell/shell.h"

void OpenNullDisplay() {
  if (!DisplayReady()) {
    I_SelectBackend(PlatformNull);
    I_CreateWindow("Vantrel", true);
    screenWidth = 640;
    screenHeight = 480;
    screenDepth = 16;
    InitDisplay();
  }
  ResetClip();
}
