#pragma once

// The timing curve of the complex accuracy mode: each hit weighs from 1 (near perfect) down to -5.5.
class EtternaFunctions {
public:
    // Coefficients of the rational approximation of erf (Abramowitz and Stegun 7.1.26); read at every
    // call, so changing them changes the curve.
    static double a1;
    static double a2;
    static double a3;
    static double a4;
    static double a5;
    static double p;

    static double erf(double x);
    // The weight of one hit at the given offset (note time - song position, ms) and time scale. The
    // offset is not made absolute; NaN weighs -5.5.
    static double wife3(double offset, double ts);

    // Counts over PlayState::SONG: entries whose lane value is <= 0, entries whose lane value is > 0,
    // and 350 per counted note.
    static int getNotes();
    static int getHolds();
    static int getMapMaxScore();
};
