/*
 * Gives every field of the view options a start value, so no optional in the returned record is
 * left empty.
 */
#include "logic/files/settings_io_record.h"

namespace settingsfile {

SettingsView defaultViewOptions() {
    SettingsView v;
    v.showXtree = v.showYtree = v.showXlab = v.showYlab = false;
    v.showScale = true;
    // Box values are texts, not numbers, because that is how the record holds what a side panel
    // box shows.
    v.wholeXsize = "1000";
    v.wholeYsize = "900";
    v.treeXsize = v.treeYsize = v.labelXsize = v.labelYsize = "50";
    v.treePenWidth = "1";
    v.fontSize = "-0.9";
    v.usePopLabels = v.perpPopLabels = false;
    v.scaleWidth = "100";
    v.scaleBarSize = v.scaleTextSize = "10";
    v.scaleFormat = "%0.1f";
    v.scaleMax = "-1";
    v.sepcontscale = false;
    v.contsize = 1;
    v.showContinentRows = v.showContinentCols = true;
    v.showClassification = false;
    v.classificationSize = "10";
    // Four colour points, matched by four entries in scaletimes.
    v.scalecolours = {{{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
    v.scaletimes = {{1, 1, 1, 0}};
    return v;
}

}  // namespace settingsfile
