#pragma once
// A band report as data: its row source, page geometry, bands and controls with boxes in twips.
// One renderer paints any definition; no listing has code of its own.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Reports {

enum class ControlKind { Label, Field, Line };
enum class Align { Left, Centre };
// How a spreadsheet export writes a field: by its column's type, or a text column that holds
// an amount or a date as typed (written as a number or date when it reads as one).
enum class CellKind { ByColumn, Amount, Date };

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ReportFont {
    QString family = QStringLiteral("宋体");
    int pointSize = 9;
    bool bold = false;
    int charset = 134; // GB2312; kept for completeness, the font family decides the glyphs
};

struct Control {
    ControlKind kind = ControlKind::Label;
    QString text; // a label's text, with the codes %P %p %d
    QString column; // a field's column of the command
    QString heading; // a field's column heading in a spreadsheet export
    CellKind cell = CellKind::ByColumn;
    Box box; // a line: left, top and width (its length)
    Align align = Align::Left;
    bool multiline = false; // several lines wrapped inside the box
    bool ownFont = false;
    ReportFont font; // used when ownFont
};

// The bands in the order they are printed.
enum BandIndex { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter, BandCount };

struct Band {
    QString name; // Section4, Section2, Section1, Section3, Section5
    int height = 0;
    QList<Control> controls;
};

// The named row sources of the report data source.
enum class Command { Command1, Command2, Command3, Command4 };

struct ReportDefinition {
    QString name; // DataReport1 … DataReport6
    Command command = Command::Command1;
    int width = 0;
    int marginTop = 1440;
    int marginBottom = 1440;
    int marginLeft = 1440;
    int marginRight = 1440;
    ReportFont font;
    std::array<Band, BandCount> bands;
    QString previewCaption;
    int previewWidth = 0; // client size of the preview window, twips
    int previewHeight = 0;
    int extraSetting = 0; // a report-level setting without effect on the layout (DataReport6: 7)
    QString toolName; // what personnel-admin export calls it (employees, wages …)
};

// Every listing, DataReport1 first: a new listing is one more entry in ReportDefinitions.cpp (its
// screen or menu item opens it by its number, from 1).
const QList<ReportDefinition>& listings();

// Listing number 1 …; a number out of range gives DataReport1.
const ReportDefinition& dataReport(int number);

// The name personnel-admin export knows a listing by, and back; 0 for a name it does not know.
QString listingName(int number);
int listingNumber(const QString& name);
// Every such name, in order.
QStringList listingNames();

// The source (table or stored query) a command reads.
QString commandSource(Command command);

} // namespace Reports
