// The modal histories of a mode-superposition run: each stored step keeps every mode's
// acceleration, velocity and displacement. From them the Dynamic Response window's
// dynamic-mode view graphs one mode over the steps, takes the value ranges of its axis,
// and shows the mode's shape scaled by its response at the shown step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The mode items of the item combo (1-based).
enum ModalResponseItem : int16_t {
    modalItemDisplacement = 1, modalItemVelocity = 2, modalItemAcceleration = 3, modalItemAmplitude = 4,
    modalItemPeriodicCycle = 5
};

// Read once when the window opens on a mode-superposition run.
struct ModalResponseTables {
    int32_t modeCount = 0;
    // Per mode and row of the browse range: the displacement, then the magnitudes of its
    // turning points with -1 between them; the envelope fills the gaps once asked for.
    std::vector<std::vector<double>> amplitudes;
    std::vector<double> peak;                            // largest turning-point magnitude
    std::vector<std::array<double, 3>> maxima, minima;   // acceleration, velocity, displacement
    std::vector<uint8_t> envelopeBuilt;
    std::array<double, 3> overallMaxima{}, overallMinima{};
    double overallPeak = 0.0;
};

// The row values of a[0..n-1] replaced by the magnitudes of their turning points (the
// first one also at 0, the last one also at n - 1) and -1 between them.
void markAmplitudeTurningPoints(double* a, int32_t n);
// The entries of a[0..n-1] between positive knots filled from the natural cubic spline
// through the knots, none above peak.
void interpolateAmplitudeEnvelope(double* a, int32_t n, double peak);

// Fills the tables from the stored steps of the browse range; false (the tables empty)
// when a step holds no modal records.
bool readModalAmplitudeTables();
void freeModalResponseTables();
void buildModalAmplitudeEnvelope(int16_t mode);
// The current mode's history by item, one value per row of the browse range: the
// displacement, velocity or acceleration stored, the amplitude envelope, or the unit sine
// of the step's time at the mode's frequency.
std::vector<double> modalHistory(int16_t item);
// The history of the shown item into record 0 of the history rows.
void readModalHistory(int16_t item);
// The value axis of the graph: the mode's own range with the relative scale, else the
// range of every mode.
void getModalResponseRange(double* minimum, double* maximum);
// The range of the values that scale the shown mode shape.
void getModeShapeScaleRange(double* minimum, double* maximum);
// The factor of the mode's vector at the shown step.
double modalShapeFactor();
