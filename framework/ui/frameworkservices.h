#pragma once
// The framework object's presentation services: the dictionary object, the
// filter facade and the window framework, created once at start-up.
class TXDorskPlus;
class TDSARRAY;
class TRichLabel;

// Creates DIC, Filtry and WF of the framework object when they are not set
// yet (they live until the process ends), makes the data objects' find
// box the one of Filtry, their GoEditor the generic record editor and the
// data grids' right-click menu the framework's (gridmenu::Install).
void CreateFrameworkServices(TXDorskPlus &x);

// Shows a slot's record count in an HTML label (TDSARRAY::LabelCount); the
// hint is the tools' timing text.
void LabelCount(TDSARRAY &A, int n, TRichLabel *label, int imageIndex);
