#pragma once
// "Chancen": the whole outcome of the fight in the main window, following
// it as the player types: how likely each ending is with the best use of
// luck and without luck tests, per monster, what is left after a victory,
// and two charts.
#include <QWidget>

class LiveOdds;
class QChartView;
class QLabel;
class QTableWidget;

class ChancesWindow : public QWidget {
    Q_OBJECT
public:
    ChancesWindow(LiveOdds* live, QWidget* mainWindow);

    // The first lines: the chances as the old message box gave them.
    QString summary() const;
    // The summary and both tables as plain text, as "Kopieren" copies them.
    QString tableText() const;
    QTableWidget* outcomeTable() const { return outcomes_; }
    QTableWidget* monsterTable() const { return monsters_; }
    QChartView* staminaChart() const { return staminaChart_; }
    QChartView* deathChart() const { return deathChart_; }
    // How the fight ends; shown only where its rules bring ends beyond Sieg, Tod and Unentschieden.
    QChartView* endChart() const { return endChart_; }
    // Under the charts: the ones whose figures are all 0 %, not drawn.
    QLabel* chartsNote() const { return chartsNote_; }
    // Where no chart can be drawn (the fight is too large), why, in their place.
    QLabel* chartsRefused() const { return chartsRefused_; }

public slots:
    void copy();

private:
    void refresh();

    LiveOdds* live_;
    QLabel* summary_;
    QTableWidget* outcomes_;
    QTableWidget* monsters_;
    QChartView* staminaChart_;
    QChartView* deathChart_;
    QChartView* endChart_;
    QWidget* charts_;
    QLabel* chartsRefused_;
    QLabel* chartsNote_;
};
