#include "platform/runtime/MenuBarStyle.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace platform {
namespace {

const QString kMarkerName = QStringLiteral("rightJustifyMarker");
const QString kKeeperName = QStringLiteral("rightJustifyKeeper");

// Qt right-aligns the menu-bar items after a separator when the style asks for menu-bar separators; the
// style also draws and measures each caption without the mark.
class RightJustifyStyle : public QProxyStyle {
public:
    // A style of the application's kind, owned by the proxy; the application's own stays untouched.
    RightJustifyStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize contents = size;
        if (type == CT_MenuBarItem)
            if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                if (item->text.contains(kRightJustifyMark))
                    contents.rwidth() -=
                        item->fontMetrics.size(Qt::TextShowMnemonic, item->text).width() -
                        item->fontMetrics.size(Qt::TextShowMnemonic, MenuBarDisplayText(item->text)).width();
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem)
            if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                if (item->text.contains(kRightJustifyMark)) {
                    QStyleOptionMenuItem shown(*item);
                    shown.text = MenuBarDisplayText(item->text);
                    QProxyStyle::drawControl(element, &shown, painter, widget);
                    return;
                }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Keeps one separator of its own just before the first item whose caption holds the mark.
class RightJustifyKeeper : public QObject {
public:
    explicit RightJustifyKeeper(QMenuBar* bar) : QObject(bar), bar_(bar) {
        setObjectName(kKeeperName);
        bar->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && !placing_ &&
            (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged ||
             event->type() == QEvent::ActionRemoved))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        placing_ = true;
        QAction* marker = nullptr;
        QAction* first = nullptr;
        const QList<QAction*> items = bar_->actions();
        for (int i = 0; i < items.size(); ++i) {
            QAction* item = items.at(i);
            if (item->objectName() == kMarkerName)
                marker = item;
            else if (!first && item->text().contains(kRightJustifyMark))
                first = item;
        }
        measureMarkWithoutFallback(first != nullptr);
        if (!first) {
            if (marker)
                bar_->removeAction(marker);
        } else {
            if (!marker) {
                marker = new QAction(bar_);
                marker->setObjectName(kMarkerName);
                marker->setSeparator(true);
            }
            const int at = items.indexOf(first);
            if (at == 0 || items.at(at - 1) != marker) {
                bar_->removeAction(marker);
                bar_->insertAction(first, marker);
            }
        }
        placing_ = false;
    }

    // No font has a glyph for the mark, so measuring a caption that holds it would make a merging font
    // look for one in every installed font, each time the bar lays out its items: longer than building the
    // whole bar. The captions are the program's own and need no font but the bar's, so the bar does without
    // merging while it holds a mark; its menus (windows of their own) keep their fonts.
    void measureMarkWithoutFallback(bool marked) {
        if (marked == unmerged_)
            return;
        unmerged_ = marked;
        QFont font; // only the strategy is set here; the rest still comes from the window and the application
        if (marked)
            font.setStyleStrategy(QFont::NoFontMerging);
        bar_->setFont(font);
    }

    QMenuBar* bar_;
    bool placing_ = false;
    bool unmerged_ = false;
};

} // namespace

QString MenuBarDisplayText(const QString& caption) {
    QString shown = caption;
    shown.remove(kRightJustifyMark);
    return shown;
}

void UseRightJustifiedItems(QMenuBar* bar) {
    if (!bar || bar->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly))
        return;
    auto* style = new RightJustifyStyle;
    style->setParent(bar);
    bar->setStyle(style);
    new RightJustifyKeeper(bar);
}

} // namespace platform
