#pragma once

#include "ui/ConversionCommand.h"

#include <filesystem>
#include <functional>
#include <vector>

// The median of `values`, which holds at least one.
double Median(std::vector<double> values);

// Times the conversion command's two listing halves, reading while listing into Memo1
// and writing while listing, for value lists of 1000, 2500 and 5000 values written into
// `folder`, and prints the medians of `repetitions` runs as a table. Each run goes
// through `form1`, the window's own front end, for Memo1; the two dialogs are answered
// with the list and the image, and the pause only marks the line between the halves.
// `drawNow` puts the window on screen where its toolkit does not do it by itself: it is
// called as the pause starts and after the writing, each time inside the half it ends.
// `betweenRuns` lets the window catch up after each run, outside the timing.
void TimeListingHalves(TCommandFrontEnd& form1, const std::filesystem::path& folder,
                       int repetitions, const std::function<void()>& drawNow,
                       const std::function<void()>& betweenRuns);
