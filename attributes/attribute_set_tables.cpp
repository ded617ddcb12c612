// The one instance of the attribute set tables of the open model.
#include "attributes/attribute_set_tables.h"

AttributeSetTables attributeSetTables = {};
