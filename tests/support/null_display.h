// The null platform's 640x480 16-bit display for tests that draw. A fatal
// error shuts the display down, so this opens it again whenever it is gone.
#pragma once

void OpenNullDisplay();
