#pragma once

#include <QComboBox>
#include <QStringList>

// A drop-down list without typing. userChanged() follows every change of the
// selection made by the user; a selection by the program raises nothing.
class ChoiceList : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget *parent = nullptr);

    // Replaces the entries by these, sorted; nothing is selected.
    void setSortedItems(QStringList items);

    void selectByProgram(int index);

    // Opens the list as a list box of at most maxVisibleItems() entries.
    void showPopup() override;

signals:
    void userChanged();
    // The list is about to open: what its entries show may be brought up to
    // date.
    void aboutToOpen();

private:
    bool m_programSelecting = false;
};
