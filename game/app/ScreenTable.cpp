#include "game/app/ScreenTable.h"

// Each screen adds its entry as it is built: creation, then its asset loader and unload.
const ScreenTable& gameScreenTable() {
    static const ScreenTable s_table{};
    return s_table;
}
