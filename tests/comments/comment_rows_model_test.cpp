// The comment list's keyed rows: after any change the model holds exactly the new rows,
// and a row that stays (the open reply box) keeps its place in the model instead of
// being removed and inserted again.
#include "features/comments/comment_rows_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

namespace {

QVariantList keyedRows(const QStringList& keys, const QString& value = {}) {
    QVariantList rows;
    for (const QString& key : keys)
        rows.append(QVariantMap{{"key", key}, {"value", value}});
    return rows;
}

QStringList modelKeys(const kx::CommentRowsModel& model) {
    QStringList keys;
    for (int i = 0; i < model.rowCount(); ++i)
        keys.append(model.data(model.index(i), kx::CommentRowsModel::KeyRole).toString());
    return keys;
}

TEST(CommentRowsModel, EveryChangeEndsWithTheNewRowsInOrder) {
    kx::CommentRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<QStringList> steps = {
        {"a", "b", "c"},
        {"a", "s:a", "box", "b", "c"},
        {"x", "a", "s:a", "box", "c"},
        {"c", "box", "a"},
        {},
        {"a", "b"},
    };
    for (const QStringList& step : steps) {
        model.setRows(keyedRows(step));
        EXPECT_EQ(modelKeys(model), step);
    }
}

TEST(CommentRowsModel, RowThatStaysIsUpdatedNotRecreated) {
    kx::CommentRowsModel model;
    model.setRows(keyedRows({"a", "box", "b"}));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows(keyedRows({"a", "box", "b"}, "liked"));
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(changed.size(), 3);
    // A row inserted above moves nothing out.
    model.setRows(keyedRows({"n", "a", "box", "b"}, "liked"));
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(model.data(model.index(2), kx::CommentRowsModel::RowRole).toMap().value("value"), "liked");
}

}  // namespace
