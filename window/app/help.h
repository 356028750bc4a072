#pragma once
// "Kurzanleitung" and "Über Fehdomat".
class QWidget;

void showQuickGuide(QWidget* parent);
void showAbout(QWidget* parent);
