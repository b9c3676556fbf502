#include "MedikitButton.h"
