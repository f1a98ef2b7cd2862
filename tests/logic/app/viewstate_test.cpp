#include "logic/app/viewstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dataset/inputdata.h"

namespace kiv {
namespace {

using I = ViewItem;

const std::vector<I> kAllItems = {I::Data,        I::AgData,      I::AgDataSimple,
                                  I::Coincidence, I::View2Enable, I::View2AltData,
                                  I::View2Data,   I::View2AgData, I::View2Coincidence};

DataFacts facts(bool data, bool tree, bool pcm, long rows = 10) {
    DataFacts f;
    f.data = data;
    f.tree = data && tree;
    f.pcm = data && pcm;
    f.rows = data ? rows : 0;
    return f;
}

const DataFacts kNothing = facts(false, false, false);
const DataFacts kRawOnly = facts(true, false, false);
const DataFacts kEverything = facts(true, true, true);

// ---------------------------------------------------------------- worked situations

TEST(ViewState, AfterConstructionOnlyTheTwoSecondViewSwitchesAreEnabledAndNothingIsTicked) {
    ViewState v;
    v.setFacts(kNothing, kNothing);
    for (I item : kAllItems) {
        SCOPED_TRACE(viewItemId(item));
        EXPECT_EQ(v.enabled(item), item == I::View2Enable || item == I::View2AltData);
        EXPECT_FALSE(v.checked(item));
    }
    EXPECT_TRUE(v.secondViewMenuEnabled());
    EXPECT_EQ(v.datavis(), DATAVIS_DATA);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
    EXPECT_FALSE(v.usedata2());
}

TEST(ViewState, MenuIdentifiersAreThoseOfTheMenus) {
    const std::vector<int> ids = {5, 6, 601, 7, 8, 13, 9, 10, 11};
    for (std::size_t i = 0; i < kAllItems.size(); ++i) EXPECT_EQ(viewItemId(kAllItems[i]), ids[i]);
}

// A data set 1 with everything read, each view enabled as the file manager enables them.
ViewState fullyLoaded() {
    ViewState v;
    v.setFacts(kEverything, kNothing);
    v.enableViewRawData(true);
    v.enableViewPairwiseCoincidence(true);
    v.enableViewAggregatedData(true);
    v.checkViewAggregatedData(true);
    return v;
}

TEST(ViewState, TheAlternativeAggregatedViewGreysTheSecondViewMenuUntilAnotherViewIsChosen) {
    ViewState v = fullyLoaded();
    v.chooseView2Enable(true);
    ASSERT_TRUE(v.enabled(I::View2Data));
    ASSERT_TRUE(v.chooseSecondView(DATAVIS_PC));
    EXPECT_EQ(v.datavis2(), DATAVIS_PC);

    ASSERT_TRUE(v.chooseView(DATAVIS_AGDATASIMPLE));
    EXPECT_EQ(v.datavis(), DATAVIS_AGDATASIMPLE);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
    EXPECT_FALSE(v.secondViewMenuEnabled());
    EXPECT_FALSE(v.checked(I::View2Enable));
    EXPECT_TRUE(v.checked(I::AgDataSimple));
    EXPECT_FALSE(v.checked(I::AgData));
    for (I twin : {I::View2Data, I::View2AgData, I::View2Coincidence})
        EXPECT_FALSE(v.enabled(twin));
    EXPECT_FALSE(v.chooseSecondView(DATAVIS_DATA));  // the menu is greyed

    ASSERT_TRUE(v.chooseView(DATAVIS_DATA));
    EXPECT_TRUE(v.secondViewMenuEnabled());
    EXPECT_FALSE(v.checked(I::View2Enable));
    for (I twin : {I::View2Data, I::View2AgData, I::View2Coincidence})
        EXPECT_FALSE(v.enabled(twin));
}

TEST(ViewState, EnablingTheAlternativeDiagonalEnablesOnlyTheTwinsOfEnabledViews) {
    ViewState v;
    v.setFacts(kRawOnly, kNothing);
    v.enableViewRawData(true);
    v.checkViewRawData(true);
    v.chooseView2Enable(true);
    EXPECT_TRUE(v.enabled(I::View2Data));
    EXPECT_FALSE(v.enabled(I::View2AgData));
    EXPECT_FALSE(v.enabled(I::View2Coincidence));
    ASSERT_TRUE(v.chooseSecondView(DATAVIS_DATA));
    EXPECT_EQ(v.datavis2(), DATAVIS_DATA);

    v.chooseView2Enable(false);
    EXPECT_FALSE(v.enabled(I::View2Data));
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);  // the lower triangle shows the main view
    EXPECT_TRUE(v.checked(I::View2Data));   // the twin keeps its tick
}

TEST(ViewState, UseSecondDatasetFollowsWhatDataSetTwoHolds) {
    struct Case {
        const char* what;
        DataFacts set2;
        bool raw, aggregated, coincidence;
    };
    const std::vector<Case> cases = {
        {"nothing", kNothing, false, false, false},
        {"matrix and tree", facts(true, true, false), true, true, false},
        {"everything", kEverything, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewState v;
        v.setFacts(kEverything, c.set2);  // data set 1 holds everything, of the same size
        v.checkView2AltData(true);
        EXPECT_TRUE(v.checked(I::View2AltData));
        EXPECT_TRUE(v.usedata2());
        EXPECT_EQ(v.enabled(I::View2Data), c.raw);
        EXPECT_EQ(v.enabled(I::View2AgData), c.aggregated);
        EXPECT_EQ(v.enabled(I::View2Coincidence), c.coincidence);

        v.checkView2AltData(false);
        EXPECT_FALSE(v.usedata2());
        for (I twin : {I::View2Data, I::View2AgData, I::View2Coincidence})
            EXPECT_FALSE(v.enabled(twin));
    }
}

// Mended: unticking "Use second dataset" must not leave the lower triangle on a view that
// only data set 2 could draw.
TEST(ViewState, UntickingUseSecondDatasetLeavesALowerTriangleDataSetOneCanDraw) {
    ViewState v;
    v.setFacts(kRawOnly, kEverything);
    v.enableViewRawData(true);
    v.checkViewRawData(true);
    v.checkView2AltData(true);
    ASSERT_TRUE(v.enabled(I::View2Coincidence));
    ASSERT_TRUE(v.chooseSecondView(DATAVIS_PC));
    EXPECT_EQ(v.datavis2(), DATAVIS_PC);

    v.checkView2AltData(false);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);

    // A view data set 1 can draw stays.
    v.checkView2AltData(true);
    ASSERT_TRUE(v.chooseSecondView(DATAVIS_DATA));
    v.checkView2AltData(false);
    EXPECT_EQ(v.datavis2(), DATAVIS_DATA);
}

// Mended: data set 2's matrix of another size is not drawn (the display falls back to data
// set 1), so its items are not enabled through it.
TEST(ViewState, DataSetTwoOfAnotherSizeEnablesNothingDataSetOneLacks) {
    ViewState v;
    v.setFacts(kRawOnly, facts(true, true, true, 25));
    v.checkView2AltData(true);
    EXPECT_TRUE(v.enabled(I::View2Data));  // data set 1 draws its own raw data there
    EXPECT_FALSE(v.enabled(I::View2AgData));
    EXPECT_FALSE(v.enabled(I::View2Coincidence));
    EXPECT_FALSE(v.chooseSecondView(DATAVIS_PC));
}

// Mended: an item whose matrix is missing is never enabled, whatever the callers say.
TEST(ViewState, AnItemWithoutItsMatrixIsNeverEnabled) {
    ViewState v;
    v.setFacts(kRawOnly, kNothing);
    v.enableViewAggregatedData(true);
    v.enableViewPairwiseCoincidence(true);
    v.enableViewRawData(true);
    EXPECT_TRUE(v.enabled(I::Data));
    EXPECT_FALSE(v.enabled(I::AgData));
    EXPECT_FALSE(v.enabled(I::AgDataSimple));
    EXPECT_FALSE(v.enabled(I::Coincidence));
    EXPECT_FALSE(v.chooseView(DATAVIS_PC));
    EXPECT_FALSE(v.chooseView(DATAVIS_AGDATASIMPLE));
    EXPECT_EQ(v.datavis(), DATAVIS_DATA);

    // Once the tree is read the earlier enable holds.
    v.setFacts(facts(true, true, false), kNothing);
    EXPECT_TRUE(v.enabled(I::AgData));
    EXPECT_TRUE(v.chooseView(DATAVIS_AGDATA));
}

// Mended: a new matrix (which drops the old tree and coincidence matrix) takes the views
// that depended on them away and falls back to raw copy data.
TEST(ViewState, ANewMatrixDropsTheViewsOfTheOldTreeAndCoincidence) {
    for (int view : {DATAVIS_PC, DATAVIS_AGDATA, DATAVIS_AGDATASIMPLE}) {
        SCOPED_TRACE(view);
        ViewState v = fullyLoaded();
        v.chooseView2Enable(true);
        if (view != DATAVIS_AGDATASIMPLE) {
            ASSERT_TRUE(v.chooseSecondView(DATAVIS_AGDATA));
        }
        ASSERT_TRUE(v.chooseView(view));

        v.setFacts(facts(true, false, false, 30), kNothing);
        EXPECT_EQ(v.datavis(), DATAVIS_DATA);
        EXPECT_TRUE(v.checked(I::Data));
        EXPECT_FALSE(v.checked(I::AgDataSimple));
        EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
        EXPECT_TRUE(v.secondViewMenuEnabled());
        EXPECT_FALSE(v.enabled(I::AgData));
        EXPECT_FALSE(v.enabled(I::Coincidence));
        EXPECT_FALSE(v.enabled(I::View2AgData));
    }
}

TEST(ViewState, NewSessionDisablesTheViewsAndShowsTheMainViewBelowKeepingTheTicks) {
    ViewState v = fullyLoaded();
    v.chooseView2Enable(true);
    v.checkView2AltData(true);
    ASSERT_TRUE(v.chooseView(DATAVIS_PC));
    ASSERT_TRUE(v.chooseSecondView(DATAVIS_AGDATA));

    v.newSession();
    v.setFacts(kNothing, kNothing);
    EXPECT_EQ(v.datavis(), DATAVIS_DATA);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);  // mended: it used to keep the old view
    EXPECT_TRUE(v.usedata2());
    EXPECT_TRUE(v.secondViewMenuEnabled());
    for (I item : {I::Data, I::AgData, I::AgDataSimple, I::Coincidence, I::View2Data,
                   I::View2AgData, I::View2Coincidence})
        EXPECT_FALSE(v.enabled(item));
    EXPECT_TRUE(v.checked(I::Coincidence));
    EXPECT_TRUE(v.checked(I::View2AgData));
    EXPECT_TRUE(v.checked(I::View2Enable));
    EXPECT_TRUE(v.checked(I::View2AltData));

    // Data read again: only what is enabled anew comes back.
    v.setFacts(kEverything, kNothing);
    EXPECT_FALSE(v.enabled(I::Coincidence));
    v.enableViewRawData(true);
    EXPECT_TRUE(v.enabled(I::Data));
    EXPECT_TRUE(v.enabled(I::View2Data));  // "Enable Alternative Diagonal View" is ticked
}

// Codes set directly on the display (the settings reader, the file manager) are taken over,
// but the guards hold for them too.
TEST(ViewState, CodesSetElsewhereAreTakenOverWithinTheGuards) {
    ViewState v = fullyLoaded();
    v.setCodes(DATAVIS_PC, DATAVIS_AGDATA, true);
    EXPECT_EQ(v.datavis(), DATAVIS_PC);
    EXPECT_EQ(v.datavis2(), DATAVIS_AGDATA);
    EXPECT_TRUE(v.usedata2());
    v.setCodes(DATAVIS_AGDATASIMPLE, DATAVIS_DATA, false);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
    v.setFacts(kRawOnly, kNothing);
    v.setCodes(DATAVIS_PC, DATAVIS_PC, false);
    EXPECT_EQ(v.datavis(), DATAVIS_DATA);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
    v.setCodes(999, -4, false);
    EXPECT_EQ(v.datavis(), DATAVIS_DATA);
    EXPECT_EQ(v.datavis2(), DATAVIS_SAME);
}

TEST(ViewState, ChoosingATickedViewAgainKeepsTheTicks) {
    ViewState v = fullyLoaded();
    ASSERT_TRUE(v.chooseView(DATAVIS_AGDATA));
    ASSERT_TRUE(v.chooseView(DATAVIS_AGDATA));
    EXPECT_TRUE(v.checked(I::AgData));
    EXPECT_FALSE(v.checked(I::Data));
    EXPECT_EQ(v.datavis(), DATAVIS_AGDATA);
}

// ---------------------------------------------------------------- random sequences

// The rules written out once more, plainly, by menu identifier: what each operation does
// to the items, then the two guards. The random test drives both this and ViewState with
// the same actions and compares every item after each.
struct Model {
    std::map<int, bool> on, tick;  // as the operations set them
    bool menu2 = true;
    int main = 101, lower = 100;
    bool alt = false;
    DataFacts one, two;

    Model() {
        for (int id : {5, 6, 601, 7, 8, 13, 9, 10, 11}) on[id] = tick[id] = false;
        on[8] = on[13] = true;
    }
    bool has(const DataFacts& f, int view) const {
        return view == 101 ? f.data : view == 102 ? f.pcm : (view == 103 || view == 104) && f.tree;
    }
    bool below(int view) const {
        return has(one, view) || (alt && has(two, view) && two.rows == one.rows);
    }
    bool matrix(int id) const {
        switch (id) {
            case 5:
                return has(one, 101);
            case 6:
            case 601:
                return has(one, 103);
            case 7:
                return has(one, 102);
            case 9:
                return below(101);
            case 10:
                return below(103);
            case 11:
                return below(102);
            default:
                return true;
        }
    }
    bool enabled(int id) const { return on.at(id) && matrix(id); }
    void viewTick(int id) {
        for (int k : {5, 6, 601, 7}) tick[k] = k == id;
    }
    void secondTick(int id) {
        for (int k : {9, 10, 11}) tick[k] = k == id;
    }
    void enable2(bool val) {
        tick[8] = val;
        if (enabled(5)) on[9] = val;
        if (enabled(6)) on[10] = val;
        if (enabled(7)) on[11] = val;
    }
    void guards() {
        if (main != 101 && !has(one, main)) {
            viewTick(5);
            menu2 = true;
            main = 101;
        }
        if (main == 104 || (lower != 100 && !below(lower))) lower = 100;
    }
    void choose(int view) {
        const int id = view == 101 ? 5 : view == 102 ? 7 : view == 103 ? 6 : 601;
        if (!enabled(id)) return;
        viewTick(id);
        menu2 = view != 104;
        if (view == 104) {
            lower = 100;
            enable2(false);
        }
        main = view;
    }
    void choose2(int view) {
        const int id = view == 101 ? 9 : view == 102 ? 11 : 10;
        if (!menu2 || !enabled(id)) return;
        secondTick(id);
        lower = view;
    }
};

TEST(ViewState, RandomActionSequencesFollowTheRulesAndKeepTheGuards) {
    std::mt19937 random(20240611);
    auto coin = [&] { return random() % 2 == 0; };
    auto randomFacts = [&] { return facts(coin(), coin(), coin(), random() % 3 == 0 ? 20 : 10); };
    const int views[] = {101, 102, 103, 104};
    const int lowerViews[] = {101, 102, 103};

    for (int run = 0; run < 300; ++run) {
        ViewState v;
        Model m;
        std::string trail;
        for (int step = 0; step < 60; ++step) {
            const bool val = coin();
            const int action = static_cast<int>(random() % 14);
            trail += std::to_string(action) + (val ? "+ " : "- ");
            switch (action) {
                case 0: {
                    const DataFacts a = randomFacts(), b = randomFacts();
                    v.setFacts(a, b);
                    m.one = a;
                    m.two = b;
                    break;
                }
                case 1:
                    v.enableViewRawData(val);
                    m.on[5] = val;
                    if (m.tick[8]) m.on[9] = val;
                    break;
                case 2:
                    v.enableViewAggregatedData(val);
                    m.on[6] = m.on[601] = val;
                    if (m.tick[8]) m.on[10] = val;
                    break;
                case 3:
                    v.enableViewPairwiseCoincidence(val);
                    m.on[7] = val;
                    if (m.tick[8]) m.on[11] = val;
                    break;
                case 4: {
                    const int view = views[random() % 4];
                    v.chooseView(view);
                    m.choose(view);
                    break;
                }
                case 5: {
                    const int view = lowerViews[random() % 3];
                    v.chooseSecondView(view);
                    m.choose2(view);
                    break;
                }
                case 6:
                    v.chooseView2Enable(val);
                    m.enable2(val);
                    m.lower = 100;
                    break;
                case 7:
                    v.checkView2AltData(val);
                    m.tick[13] = val;
                    m.alt = val;
                    if (m.two.data) m.on[9] = val;
                    if (m.two.tree) m.on[10] = val;
                    if (m.two.pcm) m.on[11] = val;
                    break;
                case 8:
                    v.checkViewRawData(true);
                    m.viewTick(5);
                    m.menu2 = true;
                    break;
                case 9:
                    v.checkViewPairwiseCoincidence(true);
                    m.viewTick(7);
                    m.menu2 = true;
                    break;
                case 10:
                    v.checkView2AggregatedData(true);
                    m.secondTick(10);
                    break;
                case 11:
                    v.checkView2Enable(val);
                    m.enable2(val);
                    break;
                case 12:
                    v.newSession();
                    for (int id : {5, 6, 601, 7}) m.on[id] = false;
                    if (m.tick[8]) m.on[9] = m.on[10] = m.on[11] = false;
                    m.main = 101;
                    m.lower = 100;
                    m.menu2 = true;
                    break;
                default:
                    v.checkViewAggregatedDataSimple(true);
                    m.viewTick(601);
                    m.lower = 100;
                    m.menu2 = false;
                    m.enable2(false);
                    break;
            }
            m.guards();
            SCOPED_TRACE("actions: " + trail);

            for (I item : kAllItems) {
                const int id = viewItemId(item);
                ASSERT_EQ(v.enabled(item), m.enabled(id)) << "item " << id;
                ASSERT_EQ(v.checked(item), m.tick[id]) << "item " << id;
            }
            ASSERT_EQ(v.secondViewMenuEnabled(), m.menu2);
            ASSERT_EQ(v.datavis(), m.main);
            ASSERT_EQ(v.datavis2(), m.lower);
            ASSERT_EQ(v.usedata2(), m.alt);

            // The guards, stated directly.
            ASSERT_TRUE(v.datavis() == DATAVIS_DATA || m.has(m.one, v.datavis()));
            ASSERT_TRUE(v.datavis2() == DATAVIS_SAME || v.lowerCanShow(v.datavis2()));
            if (v.datavis() == DATAVIS_AGDATASIMPLE) {
                ASSERT_EQ(v.datavis2(), DATAVIS_SAME);
            }
            int viewTicks = 0, lowerTicks = 0;
            for (I item : {I::Data, I::AgData, I::AgDataSimple, I::Coincidence})
                viewTicks += v.checked(item);
            for (I item : {I::View2Data, I::View2AgData, I::View2Coincidence})
                lowerTicks += v.checked(item);
            ASSERT_LE(viewTicks, 1);
            ASSERT_LE(lowerTicks, 1);
        }
    }
}

}  // namespace
}  // namespace kiv
