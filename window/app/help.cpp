/*
 * Shows two modal boxes, each built afresh from fixed German text: a guide to playing, and a
 * notice with version and licence.
 */
#include "window/app/help.h"

#include <QMessageBox>
#include <QtGlobal>

namespace {

// One HTML text, joined by the compiler from adjacent literals: a piece that breaks between two
// words has to end in a space, or they run together. Button names, keys and numbers are typed out
// by hand, such as Strg+F for fleeing and the 2 Stärkepunkte it costs, so nothing here follows
// when one of them changes elsewhere.
const char* const kQuickGuide =
    "<h3>Kurzanleitung</h3>"
    "<p>Trage die Werte des Helden oben links ein, und für jedes Monster eine Zeile unten links "
    "(„Neues Monster“ fügt eine hinzu, „weg“ entfernt sie). Wähle die Kampfweise und drücke "
    "<b>KAMPF</b> (Strg+Eingabe). Der ganze Kampf erscheint rechts im Protokoll.</p>"
    "<p><b>Eine Angriffsrunde:</b> Monster und Held würfeln je zwei Würfel und zählen ihre "
    "Gewandheit dazu. Wer niedriger liegt, wird verletzt: der Held verliert 2 Stärkepunkte "
    "(plus den Extraschaden des Monsters), das Monster 2 (1 bei „1 Treffer statt 2“) plus den "
    "Extraschaden des Helden. Gleichstand verletzt niemanden. Die Extraverletzung kostet den Helden "
    "nach jeder Runde Stärke, die das Monster überlebt.</p>"
    "<p><b>Glück:</b> Solange das Glück mindestens das Mindestglück erreicht, darf der Held nach "
    "jeder Wunde sein Glück versuchen: zwei Würfel höchstens so hoch wie das Glück sind ein Erfolg. "
    "Jeder Versuch senkt das Glück um eins. „Kampf abbrechen“ beendet den Kampf sofort.</p>"
    "<p><b>Kampfweisen:</b> „nacheinander“ kämpft die Monster der Reihe nach. Bei „gleichzeitig, nur "
    "1er verletztbar“ greifen die wartenden Monster nach jeder Runde an; der Held kann sie abwehren, "
    "aber nur das vorderste verwunden.</p>"
    "<p><b>Gut zu wissen:</b> „schnell“ würfelt ohne Animation, mit denselben Chancen. Ein Held mit "
    "Stärke 0 oder weniger ist tot. Die Werte bleiben an den Grenzen ±2147483647 stehen, statt "
    "überzulaufen. Ein Kampf, in dem niemand mehr verletzt werden kann, endet unentschieden.</p>"
    "<p><b>Zwischen den Kämpfen:</b> „Ergebnis übernehmen“ schreibt Stärke und Glück nach einem Sieg "
    "in die Felder des Helden. „Glück testen“ würfelt gegen das Glück und senkt es um eins. "
    "<b>Eigene Würfel</b> (Würfel-Menü oder das Kästchen am Würfelstreifen): Fehdomat fragt jeden Wurf "
    "ab und sagt, wofür er ist; die Augen mit den Tasten 1–6 oder den Würfelknöpfen eingeben, die "
    "Rücktaste nimmt den letzten Würfel zurück, Enter lässt den Wurf zählen. "
    "Über das Menü „Datei“ lässt sich der Held speichern und wieder öffnen.</p>"
    "<p><b>Abenteuerblatt</b> (Ansicht, Strg+B): Anfangswerte, Proviant, Gold, Gegenstände, der Weg "
    "durch das Buch, ein Kampfbuch mit jedem beendeten Kampf und Notizen. Es wird mit dem Helden "
    "gespeichert; Strg+Z nimmt jeden seiner Schritte zurück.</p>"
    "<p><b>Sonderregeln …</b> (neben Chancen): was das Buch neben den Kampf druckt, etwa Flucht nach "
    "so vielen Runden, wie das Buch sie zählt („nach zwei Angriffsrunden“: Flucht nach Runde 2), ein "
    "Ende nach so vielen Runden, ein Monster, das aufgibt. Erlaubt das Buch die "
    "Flucht, flieht der Held mit „Fliehen“ (Strg+F) vor der nächsten Runde und verliert dabei 2 "
    "Stärkepunkte; unten stehen bis dahin beide Seiten der Wahl.</p>";

} // namespace

// Returns only once the box is closed, since exec() runs its own event loop; that is why the box
// can live on the stack.
void showQuickGuide(QWidget* parent)
{
    // Has to match the encoding of the literal: read as Latin-1, each umlaut would turn into two
    // characters.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kurzanleitung"), QString::fromUtf8(kQuickGuide),
                    QMessageBox::Ok, parent);
    // Set outright, so that Qt does not have to guess from the text whether it is markup.
    box.setTextFormat(Qt::RichText);
    box.exec();
}

// about() offers no text format to set, so this one relies on Qt recognising the heading tag at
// the start as rich text.
void showAbout(QWidget* parent)
{
    // %1 is the program's version, fixed when it is built; %2 is that of the Qt library loaded at
    // run time, which can be newer than the one compiled against. One arg() call fills both, so a
    // percent sign inside the first value could not be taken for a place to fill.
    QMessageBox::about(parent, QStringLiteral("Über Fehdomat"),
                       QStringLiteral("<h3>Fehdomat %1</h3>"
                                      "<p>Würfelkämpfe eines Helden gegen Monster, wie Spielbücher sie "
                                      "austragen.</p>"
                                      "<p>Freie Software unter der GNU General Public License, Version 3 "
                                      "oder (nach Wahl) jeder späteren Version (GPL-3.0-or-later); "
                                      "ohne jede Gewährleistung.</p><p>Qt %2</p>")
                           .arg(QStringLiteral(FEHDOMAT_VERSION), QString::fromLatin1(qVersion())));
}
