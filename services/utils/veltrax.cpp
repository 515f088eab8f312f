#include "services/utils/veltrax.h"

QString last_esql;
QString last_error;
QString last_ecmt;
