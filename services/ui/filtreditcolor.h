#pragma once
class QWidget;
// Colours a filter edit box by the number of rows its filter leaves.
void FiltrEditColor(int rcount, QWidget *ed);
