#pragma once

class QWidget;

// Gives `window` the font its layout was drawn for: its family from the window
// description, pinned to 11 pixels so that the components' fixed sizes still fit the
// text on screens of another resolution, with a sans-serif face standing in where
// the family is missing.
void PinDesignFont(QWidget& window);
