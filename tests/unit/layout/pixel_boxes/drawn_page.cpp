// The layout tests' page drawer, built into this test program too.
#include "../drawn_card.cpp"
