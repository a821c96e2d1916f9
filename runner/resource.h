#pragma once

// The application icon: the window class's icon and the executable's icon in Explorer.
#define IDI_APP_ICON 101
