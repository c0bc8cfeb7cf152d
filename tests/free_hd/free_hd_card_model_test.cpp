// The catalogue grid's card model: a new list changes rows in place and inserts or
// removes only the difference, so the cards already built are kept.
#include "features/free_hd/free_hd_card_model.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

#include <vector>

namespace {

// A card depends only on the page letter and its index, so two calls with the same letter give
// equal rows and different letters make every row differ.
QVariantList freeHdModelCards(const QString& page, int count) {
    QVariantList cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(QVariantMap{{"slug", page + QString::number(i)}, {"name", page + " " + QString::number(i)}});
    return cards;
}

// What a model signal touched, as "change 0-23", "insert 16-23", "remove 16-23", "reset".
struct FreeHdModelLog {
    // The lambdas hold a pointer to this log, so it must stay where it is and outlive the model's
    // last signal.
    explicit FreeHdModelLog(kx::FreeHdCardModel& model) {
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            // Both ends are inclusive here and in the other two signals, so "insert 0-23" means 24
            // rows.
            steps.push_back(QStringLiteral("change %1-%2").arg(a.row()).arg(b.row()));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int a, int b) {
            steps.push_back(QStringLiteral("insert %1-%2").arg(a).arg(b));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int a, int b) {
            steps.push_back(QStringLiteral("remove %1-%2").arg(a).arg(b));
        });
        // No case expects this step, so a model that rebuilt itself wholesale would fail the
        // comparison.
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { steps.push_back(QStringLiteral("reset")); });
    }
    std::vector<QString> steps;
};

TEST(FreeHdCardModel, ANewListChangesRowsInPlaceAndInsertsOrRemovesOnlyTheDifference) {
    // Rows 3, 4 and 20 differ from page "a": two neighbours, which must arrive as one change, and
    // one on its own.
    QVariantList mixed = freeHdModelCards("a", 24);
    mixed[3] = freeHdModelCards("b", 4)[3];
    mixed[4] = freeHdModelCards("b", 5)[4];
    mixed[20] = freeHdModelCards("b", 21)[20];
    // Shared rows are changed first and the tail follows: going from 24 cards to 16 gives "change
    // 0-15", then "remove 16-23". An equal list gives no signal.
    const struct {
        const char* what;
        QVariantList before;
        QVariantList after;
        std::vector<QString> steps;
    } cases[] = {
        {"a first page", {}, freeHdModelCards("a", 24), {"insert 0-23"}},
        {"the next full page", freeHdModelCards("a", 24), freeHdModelCards("b", 24), {"change 0-23"}},
        {"a shorter last page", freeHdModelCards("a", 24), freeHdModelCards("b", 16), {"change 0-15", "remove 16-23"}},
        {"back from the last page", freeHdModelCards("b", 16), freeHdModelCards("a", 24), {"change 0-15", "insert 16-23"}},
        {"a page appended", freeHdModelCards("a", 24), freeHdModelCards("a", 24) + freeHdModelCards("b", 16),
         {"insert 24-39"}},
        {"only the rows that differ, run by run", freeHdModelCards("a", 24), mixed, {"change 3-4", "change 20-20"}},
        {"the same list again", freeHdModelCards("a", 24), freeHdModelCards("a", 24), {}},
        {"emptied", freeHdModelCards("a", 24), {}, {"remove 0-23"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kx::FreeHdCardModel model;
        // The tester watches the model from here on and aborts the run when a signal or index
        // breaks the item model contract.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setCards(c.before);
        // Attached after the first list is set, so the log holds only the steps from before to
        // after.
        FreeHdModelLog log(model);
        model.setCards(c.after);
        EXPECT_EQ(log.steps, c.steps);
        ASSERT_EQ(model.rowCount(), c.after.size());
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.data(model.index(i), kx::FreeHdCardModel::CardRole), c.after[i]);
    }
}

}  // namespace
