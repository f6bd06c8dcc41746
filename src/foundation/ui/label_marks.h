#pragma once

class QLabel;

// The marks over capitals (Ä, Ö, Ü) reach above the font's ascent in many desktop fonts (DejaVu
// Sans, Liberation Sans). A label lays its first line out from its top edge, so a label just as
// high as its text, or one whose text stands at the top, would cut them off ("Ubergabe").

// Gives the label room above its text for those marks, and a pixel so that they do not touch
// its edge (its top margin grows to that much, never shrinks).
void KeepRoomForMarks(QLabel &label);

// Every label of the program keeps that room from its first showing on, whatever its text will
// be. Installed once for the application; later calls do nothing.
void KeepRoomForMarksInAllLabels();
