#include "platform/widgets/ChoiceList.h"

#include <algorithm>

ChoiceList::ChoiceList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_programSelecting)
            emit userChanged();
    });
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
