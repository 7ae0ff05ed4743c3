// Byte counts as the lists show them: "1.50 MB" with the user's number format.
#pragma once

#include <QString>

// "%.2n GB" above 1,073,741,824 bytes, "%.2n MB" above 1,048,576, "%.2n KB" above 1,024, else "%d bytes" ("1 byte").
QString SizeText(qint64 bytes);
