/*
 * Divides the display among its panels, sizes and names exported pictures, and sets up the cell
 * grid of the heatmap. layoutDisplay runs before exportSize, which takes the heatmap's size from
 * the finished layout but the strips' sizes from the panel settings. refreshCellGrid works
 * separately on the data set and the grid.
 */
#include "logic/display/displaylayout.h"

#include <algorithm>
#include <iostream>

#include "dataset/inputdata.h"
#include "logic/display/visgrid.h"
#include "kiv/data.h"

DisplayLayout layoutDisplay(int width, int height, const DisplayPanels& p) {
    DisplayLayout l;
    const int tx = p.treeX.used(), ty = p.treeY.used();
    l.L = tx + p.labelX.used();
    l.T = ty + p.labelY.used();
    // The heatmap gives way first: with width 800, left strips of 100 and 50 and a bar of 80, L is
    // 150, R 720 and 570 pixels remain. In a narrower display R stops at L and the bar keeps its
    // full width, even past the edge.
    l.R = std::max(l.L, width - p.scale.used());
    const int below = std::max(0, height - l.T);
    const int across = std::max(0, l.R - l.L);
    l.treeX = {0, l.T, tx, below};
    l.labelX = {tx, l.T, p.labelX.used(), below};
    l.heatmap = {l.L, l.T, across, below};
    l.treeY = {l.L, 0, across, ty};
    l.labelY = {l.L, ty, across, p.labelY.used()};
    l.scale = {l.R, l.T, p.scale.used(), below};
    return l;
}

void exportSize(const DisplayLayout& l, const DisplayPanels& p, int* w, int* h) {
    *w = p.treeX.used() + p.labelX.used() + (p.heatmapShown ? l.heatmap.w : 0) + p.scale.used();
    *h = p.treeY.used() + p.labelY.used() + (p.heatmapShown ? l.heatmap.h : 0);
}

ExportTarget exportTargetOf(const wxString& filename) {
    ExportTarget t;
    // AfterLast returns the whole name when it has no dot, so "plot" has type "plot" and is
    // written to "plot.jpg", while a bare "png" counts as PNG.
    t.type = filename.AfterLast('.');
    t.path = filename;
    const wxString type = t.type.Lower();
    if (type == "png")
        t.kind = ImageKind::Png;
    else if (type == "bmp")
        t.kind = ImageKind::Bmp;
    else if (type == "jpg" || type == "jpeg")
        t.kind = ImageKind::Jpeg;
    else if (type == "ps")
        t.kind = ImageKind::PostScript;
    else
        t.path = filename + ".jpg";
    return t;
}

void refreshCellGrid(VisGrid& grid, InputData& dat, long width, long height) {
    const int s = dat.hasTree() ? static_cast<int>(dat.supersize) : 1;
    const int G = dat.hasData() ? dat.d->numIgnore() : 0;
    if (grid.datavis == DATAVIS_AGDATASIMPLE) {
        dat.ensureCorrectScaleTree(true, grid.popscale);
        const long n = dat.hasData() ? static_cast<long>(dat.popaverages.size()) : 0;
        const std::vector<double> widths = dat.getPopSizes(grid.popscale);
        // Each population average needs exactly one width. On a mismatch the grid gets 0 cells, so
        // that no cell is drawn with another population's width.
        if (widths.size() == static_cast<std::size_t>(n)) {
            grid.setGrid(n, widths, width, height, G, s);
        } else {
            std::cerr << "The populations of the tree (" << widths.size()
                      << ") do not match the population averages (" << n << "): nothing is drawn"
                      << std::endl;
            grid.setGrid(0, width, height, G, s);
        }
        return;
    }
    dat.ensureCorrectScaleTree(false, 1.0);
    grid.setGrid(dat.hasData() ? dat.d->getDim() : 0, width, height, G, s);
}
