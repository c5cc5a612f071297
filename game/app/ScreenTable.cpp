#include "game/app/ScreenTable.h"

// Each screen's issue adds its entry: creation, then its asset loader and unload.
const ScreenTable& gameScreenTable() {
    static const ScreenTable s_table{};
    return s_table;
}
