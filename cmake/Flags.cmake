# Compiler flags live on targets: every target of the project links kf_flags, which carries
# the warnings and, with KF_SANITIZE, AddressSanitizer and UndefinedBehaviorSanitizer.
add_library(kf_flags INTERFACE)
target_compile_options(kf_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    $<$<BOOL:${KF_WERROR}>:-Werror>)

if(KF_SANITIZE)
    target_compile_options(kf_flags INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kf_flags INTERFACE -fsanitize=address,undefined)
endif()
