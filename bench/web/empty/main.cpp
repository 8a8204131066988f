// The empty module navigation is compared with: emscripten's start-up alone, built with the
// page's settings, marking itself usable as the page does once its form is.
#include <emscripten.h>

int main() {
    EM_ASM({ performance.mark('usable'); });
    return 0;
}
