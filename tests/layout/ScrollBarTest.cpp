// The vertical scroll bar over a document whose heights are mostly estimated, and estimated wrong: the thumb
// is at the top at the start and at the bottom at the end, dragging it to the bottom shows the end, and it
// moves one way while the view scrolls one way.
#include "LayoutFixture.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <vector>

namespace {

using layouttest::EditorPair;

enum class Shape { ShortLines, LongParagraphs };

struct Document {
    const char* name;
    Shape shape;
};

void PrintTo(const Document& row, std::ostream* out) {
    *out << row.name;
}

const QString kLine =
    QStringLiteral("the quick brown fox jumps over the lazy dog; pack my box with five dozen jugs");

// Laid out in full the document is half as tall as its estimate.
// A wrap width that holds kLine on one line, where an estimate from the average character width takes two.
int snugWidth() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.0);
    return qCeil(QFontMetricsF(font).horizontalAdvance(kLine)) + 8;
}

class ScrollBar : public ::testing::TestWithParam<Document> {
protected:
    static void SetUpTestSuite() { platform::BlockLayout::setLongParagraphChars(4000, 1000); }
    static void TearDownTestSuite() { platform::BlockLayout::setLongParagraphChars(1 << 15); }

    void SetUp() override {
        QString text;
        if (GetParam().shape == Shape::ShortLines) {
            text = (kLine + QLatin1Char('\n')).repeated(60000);
        } else {
            // Each paragraph the lines of a short-line document run together.
            for (int p = 0; p < 6; ++p)
                text += (kLine + QLatin1Char(' ')).repeated(3000) + QLatin1Char('\n');
        }
        text.chop(1);
        QTextEdit& edit = pair.ours;
        edit.document()->setPlainText(text);
        edit.moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        ASSERT_GT(bar()->maximum(), 100 * bar()->pageStep());
    }

    QScrollBar* bar() { return pair.ours.verticalScrollBar(); }

    // Where the style draws the thumb for a value of the bar.
    QRect thumbAt(int value) {
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Vertical;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.pageStep = bar()->pageStep();
        option.singleStep = bar()->singleStep();
        option.sliderPosition = option.sliderValue = value;
        return bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                              bar());
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&pair.ours, k, modifiers);
        QApplication::processEvents();
    }

    // Whether the document's last line is shown in full.
    bool endShown() {
        QTextCursor end(pair.ours.document());
        end.movePosition(QTextCursor::End);
        const QRect caret = pair.ours.cursorRect(end);
        return caret.top() >= 0 && caret.bottom() <= pair.ours.viewport()->height();
    }

    // Only ours: Qt's own layout would lay the whole document out.
    EditorPair pair{snugWidth(), false, QSize(snugWidth() + 60, 300)};
};

TEST_P(ScrollBar, CtrlEndPutsTheThumbAtTheBottomAndCtrlHomeAtTheTop) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(endShown());
        // As with Qt's own layout, the caret is scrolled into view: the margin below it may stay hidden.
        EXPECT_GE(bar()->value(), bar()->maximum() - pair.ours.document()->documentMargin());
        EXPECT_LE(thumbAt(bar()->maximum()).top() - thumbAt(bar()->value()).top(), 1);
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_LE(bar()->value(), pair.ours.document()->documentMargin());
        EXPECT_EQ(thumbAt(bar()->value()), thumbAt(bar()->minimum()));
        EXPECT_EQ(pair.ours.cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
    }
}

TEST_P(ScrollBar, DraggedToTheBottomShowsTheEnd) {
    bar()->setSliderDown(true);
    for (const double at : {0.3, 0.7, 1.0}) {
        bar()->setSliderPosition(static_cast<int>(at * bar()->maximum()));
        QApplication::processEvents();
    }
    bar()->setSliderDown(false);
    QApplication::processEvents();
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_TRUE(endShown());
}

// From the start, the middle and the end, every step moves the thumb the way of the scroll, and what was
// shown moves by the step: PageDown's last line becomes the first, a wheel step moves the lines by its
// pixels.
TEST_P(ScrollBar, StepsMoveTheThumbOneWayAndTheTextByTheStep) {
    struct Step {
        const char* name;
        QAbstractSlider::SliderAction action;
        int sign;
    };
    const Step steps[] = {{"page down", QAbstractSlider::SliderPageStepAdd, 1},
                          {"wheel down", QAbstractSlider::SliderSingleStepAdd, 1},
                          {"page up", QAbstractSlider::SliderPageStepSub, -1},
                          {"wheel up", QAbstractSlider::SliderSingleStepSub, -1}};
    for (const double from : {0.0, 0.5, 1.0}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.name << " from " << from);
            bar()->setValue(static_cast<int>(from * bar()->maximum()));
            QApplication::processEvents();
            for (int i = 0; i < 8; ++i) {
                const int value = bar()->value();
                const int move = step.action == QAbstractSlider::SliderPageStepAdd ||
                                         step.action == QAbstractSlider::SliderPageStepSub
                                     ? bar()->pageStep()
                                     : bar()->singleStep();
                const QTextCursor shown =
                    pair.ours.cursorForPosition(QPoint(2, pair.ours.viewport()->height() / 2));
                const QRect before = pair.ours.cursorRect(shown);
                bar()->triggerAction(step.action);
                QApplication::processEvents();
                const bool edge = value == (step.sign > 0 ? bar()->maximum() : bar()->minimum());
                if (edge) {
                    EXPECT_EQ(bar()->value(), value);
                    continue;
                }
                EXPECT_GT(step.sign * (bar()->value() - value), 0) << "step " << i;
                if (step.sign * (bar()->value() - value) >= move) { // not cut short by an end
                    EXPECT_EQ(pair.ours.cursorRect(shown).top(), before.top() - step.sign * move)
                        << "step " << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ScrollBar,
                         ::testing::Values(Document{"ShortLines", Shape::ShortLines},
                                           Document{"LongParagraphs", Shape::LongParagraphs}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
