// One file of a layer that includes the header ORNIX_INCLUDE names. Built against a layer
// that may not see that header, the compiler must fail to find it; built against one that may,
// it compiles (so the header's name stays true).
#include ORNIX_INCLUDE
