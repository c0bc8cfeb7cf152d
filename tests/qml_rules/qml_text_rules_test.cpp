// Rules over the app's own QML sources (as compiled into the app) that keep text from
// the service from being read as markup: every tooltip is the kit's plain one, and a
// Text or Label showing anything but a literal of the view's own says how it is drawn.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString viewsRoot = QStringLiteral(":/Korvanta/");

// The source with comments blanked and string contents replaced by '_', quotes kept, so
// that positions match the original and braces or names inside strings count for nothing.
QString masked(const QString& source) {
    QString out = source;
    const qsizetype size = source.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < size ? source[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            for (; i < size && source[i] != QLatin1Char('\n'); ++i)
                out[i] = QLatin1Char(' ');
            --i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype last = end < 0 ? size : end + 2;
            for (; i < last; ++i) {
                if (source[i] != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
            }
            --i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            for (++i; i < size && source[i] != c; ++i) {
                if (source[i] == QLatin1Char('\\') && i + 1 < size)
                    out[i++] = QLatin1Char('_');
                out[i] = QLatin1Char('_');
            }
        }
    }
    return out;
}

struct QmlSource {
    QString path;
    QString text;
    QString masked;
};

QList<QmlSource> appViews() {
    QList<QmlSource> views;
    QDirIterator it(viewsRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QmlSource view{file.fileName().mid(viewsRoot.size()), QString::fromUtf8(file.readAll()), {}};
        view.masked = masked(view.text);
        views.append(view);
    }
    return views;
}

qsizetype lineOf(const QString& text, qsizetype at) {
    return text.left(at).count(QLatin1Char('\n')) + 1;
}

// The bindings of the object whose body opens after `open` (the '{'), with the bodies of
// the objects and blocks inside it blanked; empty when the braces do not close.
QString ownLevel(const QString& masked, qsizetype open) {
    QString own;
    int depth = 1;
    for (qsizetype i = open + 1; i < masked.size(); ++i) {
        const QChar c = masked[i];
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0)
                return own;
        }
        own += depth == 1 || c == QLatin1Char('\n') ? c : QLatin1Char(' ');
    }
    return {};
}

// Where the expression bound to `text` lies in an object's own bindings (masked), lines
// joined while it goes on (an open bracket, or an operator ending one line or starting the
// next); `from` is -1 when there is no such binding.
struct Span {
    qsizetype from = -1;
    qsizetype to = -1;
};

Span textBinding(const QString& own) {
    static const QRegularExpression binding(QStringLiteral("(?:^|[\\n;{])\\s*text\\s*:"));
    static const QRegularExpression endsInOperator(QStringLiteral("[-+*/?:&|,(\\[]\\s*$"));
    static const QRegularExpression startsWithOperator(QStringLiteral("^\\s*[-+*/?:&|.)\\]]"));
    const QRegularExpressionMatch found = binding.match(own);
    if (!found.hasMatch())
        return {};
    Span span{found.capturedEnd(), found.capturedEnd()};
    int brackets = 0;
    while (span.to < own.size()) {
        qsizetype lineEnd = own.indexOf(QLatin1Char('\n'), span.to);
        if (lineEnd < 0)
            lineEnd = own.size();
        const QString line = own.mid(span.to, lineEnd - span.to);
        const qsizetype statementEnd = line.indexOf(QLatin1Char(';'));
        const QString part = statementEnd >= 0 && brackets == 0 ? line.left(statementEnd) : line;
        span.to += part.size();
        brackets += part.count(QLatin1Char('(')) + part.count(QLatin1Char('[')) - part.count(QLatin1Char(')')) -
                    part.count(QLatin1Char(']'));
        if (part.size() < line.size())
            break;
        qsizetype nextEnd = own.indexOf(QLatin1Char('\n'), lineEnd + 1);
        if (nextEnd < 0)
            nextEnd = own.size();
        const QString next = lineEnd < own.size() ? own.mid(lineEnd + 1, nextEnd - lineEnd - 1) : QString();
        const bool goesOn = lineEnd < own.size() && (brackets > 0 || endsInOperator.match(part).hasMatch() ||
                                                     startsWithOperator.match(next).hasMatch());
        if (!goesOn)
            break;
        span.to = lineEnd + 1;
    }
    return span;
}

QString spanned(const QString& text, const Span& span) {
    return text.mid(span.from, span.to - span.from).trimmed();
}

// A text of the view's own: string literals only, joined by '+'.
bool literalOnly(const QString& maskedExpression) {
    static const QRegularExpression literals(
        QStringLiteral("^(?:\"_*\"|'_*'|`_*`)(?:\\s*\\+\\s*(?:\"_*\"|'_*'|`_*`))*$"));
    return literals.match(maskedExpression).hasMatch();
}

TEST(QmlTextRules, TheRulesReadBindingsAsMeant) {
    struct Case {
        const char* object;
        bool literal;
    };
    const Case cases[] = {
        {"Text { text: \"Đang phát\" }", true},
        {"Text { text: \"Phụ đề\" + \" ▾\"; color: \"red\" }", true},
        {"Text {\n    text: \"Còn \"\n        + root.size\n}", false},
        {"Text {\n    text: root.title\n}", false},
        {"Text {\n    text: qsTr(\"a\")\n}", false},
        {"Text {\n    text: root.a ? \"Bật\" : \"Tắt\"\n}", false},
        {"Text {\n    color: \"#fff\" // text: \"x\"\n}", false},
        {"Text {\n    Item { text: \"x\" }\n    text: root.name\n}", false},
        {"Text {\n    text: \"{\" \n    color: root.color\n}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const QString source = masked(QString::fromUtf8(c.object));
        const QString own = ownLevel(source, source.indexOf(QLatin1Char('{')));
        const QString expression = spanned(own, textBinding(own));
        EXPECT_EQ(literalOnly(expression), c.literal) << expression.toStdString();
    }
}

TEST(QmlTextRules, EveryTooltipIsTheKitsPlainOne) {
    const QList<QmlSource> views = appViews();
    ASSERT_GT(views.size(), 100) << "the views are not among the app's resources";
    // The attached tooltip and the toolkit's own type, by any qualifier; the kit's names
    // (KxToolTip, KxToolTipGroup) and the accessibility role are other words.
    static const QRegularExpression toolkitTip(QStringLiteral("(?<![\\w])(?<!Accessible\\.)ToolTip\\b"));
    for (const QmlSource& view : views) {
        if (view.path == QLatin1String("ui/KxToolTip.qml"))
            continue;
        for (auto it = toolkitTip.globalMatch(view.masked); it.hasNext();) {
            const QRegularExpressionMatch use = it.next();
            ADD_FAILURE() << view.path.toStdString() << ":" << lineOf(view.text, use.capturedStart())
                          << " uses the toolkit's tooltip; use KxToolTip";
        }
    }
}

TEST(QmlTextRules, TextsShowingBoundValuesStateTheirFormat) {
    const QList<QmlSource> views = appViews();
    ASSERT_GT(views.size(), 100) << "the views are not among the app's resources";
    static const QRegularExpression textObject(QStringLiteral("(?<![\\w])(?:Text|Label)\\s*\\{"));
    static const QRegularExpression format(QStringLiteral("(?:^|[\\n;])\\s*textFormat\\s*:"));
    int checked = 0;
    for (const QmlSource& view : views) {
        for (auto it = textObject.globalMatch(view.masked); it.hasNext();) {
            const QRegularExpressionMatch object = it.next();
            const qsizetype open = object.capturedEnd() - 1;
            const QString own = ownLevel(view.masked, open);
            ++checked;
            if (format.match(own).hasMatch())
                continue;
            const Span binding = textBinding(own);
            if (binding.from >= 0 && literalOnly(spanned(own, binding)))
                continue;
            const QString shown = binding.from < 0 ? QStringLiteral("a text set from outside")
                                                   : spanned(view.text.mid(open + 1, own.size()), binding);
            ADD_FAILURE() << view.path.toStdString() << ":" << lineOf(view.text, object.capturedStart()) << " shows "
                          << shown.toStdString() << " without a textFormat; a service text there would be read as markup";
        }
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
