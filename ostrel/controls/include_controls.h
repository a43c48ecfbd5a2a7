#pragma once

// The ostrel library's the controls.

#include "ClickCounter.h"
#include "DragComponent.h"
#include "PopupMenuClick.h"
#include "PopupDisplayComponent.h"
#include "QueuedInputPump.h"
#include "PixelPicture.h"
#include "DrawnFrames.h"
#include "Knob.h"
#include "ImageToggleButton.h"
#include "ParameterOptionsMenu.h"
#include "RepaintsWithoutVBlank.h"
