#pragma once
// Window and control sizes given in twips (1/1440 inch), turned into pixels at the screen's DPI.
class QWidget;

int twipsToPixels(int twips);
// Sets the client area of a window (its size without the frame).
void setClientSizeInTwips(QWidget* window, int widthTwips, int heightTwips);
