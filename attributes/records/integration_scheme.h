// The model-wide integration scheme: how many integration points each element
// shape uses, its defaults, the lookup per element and the state of the
// "Integration Scheme" dialog.
#pragma once

#include <cstdint>

struct PropertySet;
struct Element;

struct IntegrationScheme {
    int16_t planarTriangle3, planarTriangle6, planarQuad4, planarQuad8;
    int16_t plateTriangle3, plateTriangle6, plateQuad4, plateQuad8;
    int16_t tetra4, tetra10, wedge6, wedge15, hexa8, hexa20;
    int16_t line2;
};

extern IntegrationScheme integrationScheme;

void setDefaultIntegrationScheme();
// Points of an element of the set's type with that node count; 0 when it uses no
// scheme. A volume interface of a node count other than 6, 8, 12 or 16 shows
// "Invalid interface element.".
int16_t getIntegrationPointCount(const PropertySet* set, int16_t nodeCount);
// The same for an element, by its set regardless of stage; 0 without a set.
int16_t getElementIntegrationScheme(const Element* element, int16_t nodeCount);
// The largest setting the model can use (volume settings only in volume models).
int16_t getMaxIntegrationPointCount();

// The fifteen settings in their stored order (the model file keeps them so).
constexpr int16_t integrationSettingCount = 15;
void getStoredIntegrationSettings(int16_t settings[integrationSettingCount]);
void setStoredIntegrationSettings(const int16_t settings[integrationSettingCount]);

// The dialog's shapes: codes 1 (2-node line) and 3 to 12; -1 none.
extern int16_t integrationShapeCode;
// Shape code of a 1-based list position, and back (0 for none).
int16_t integrationShapeOfListPosition(int16_t position);
int16_t syncIntegrationShapeIndex(int16_t shapeCode);
const char* getIntegrationShapeName(int16_t shapeCode);
// Opening: chooses the shape when none is current, keeps a backup of the settings;
// returns the list position to select.
int16_t initIntegrationSchemeDialog();
void selectIntegrationShape(int16_t listPosition);
// The three labels and values of the current shape; false when no shape is current.
bool getIntegrationChoices(const char* labels[3], int16_t values[3]);
// The choice (0 to 2) the current shape's setting matches, -1 for none.
int16_t showIntegrationChoices();
// A radio button of the three choices; writes the setting the dialog shows.
void chooseIntegrationValue(int16_t choice);
// "O.K." keeps the settings (1); "Cancel" puts the backup back (-1).
int16_t acceptIntegrationSchemeDialog();
int16_t cancelIntegrationSchemeDialog();
// Runs the dialog modally over the main view: 1 after "O.K.", -1 after "Cancel".
int16_t showIntegrationSchemeDialog();
