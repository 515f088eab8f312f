// The start-up and main-window code of the program lives in this folder.
