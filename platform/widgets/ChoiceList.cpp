#include "platform/widgets/ChoiceList.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include <algorithm>

namespace {

// The application's style, except that a list without typing opens as a list
// box under the field, as tall as maxVisibleItems allows and scrolled to the
// selected entry. Fusion opens it as a menu over the field as tall as all its
// entries, whatever maxVisibleItems says.
class ListBoxPopupStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every list, deleted with the application.
QStyle *SharedListBoxPopupStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ListBoxPopupStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ChoiceList::ChoiceList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_programSelecting)
            emit userChanged();
    });
}

void ChoiceList::showPopup()
{
    // Taken on at the first opening: the closed list looks the same either
    // way, and a style of its own costs the window's start.
    if (style() != SharedListBoxPopupStyle())
        setStyle(SharedListBoxPopupStyle());
    emit aboutToOpen();
    QComboBox::showPopup();
}

void ChoiceList::setSortedItems(QStringList items)
{
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_programSelecting = true;
    clear();
    addItems(items);
    setCurrentIndex(-1);
    m_programSelecting = false;
}

void ChoiceList::selectByProgram(int index)
{
    m_programSelecting = true;
    setCurrentIndex(index);
    m_programSelecting = false;
}
