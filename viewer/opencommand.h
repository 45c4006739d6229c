#pragma once

// The "&Open" command of the menu bar: the user picks another point file in
// the kit's file dialog, and its graph is drawn over the picture on display.
void opencommand();
