# Warning and platform flags shared by every target of the project.
set(KESTRUNE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)

if(WIN32)
  # Windows 7 and later; wide-character API; the runtime is linked statically
  # so that the DLL imports nothing but system DLLs.
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NTDDI_VERSION=0x06010000
                          UNICODE _UNICODE NOMINMAX STRICT)
  # char16_t text is viewed as wchar_t at the Windows boundary; GCC would
  # otherwise optimise on the aliasing rule between the two.
  add_compile_options(-fno-strict-aliasing)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  if(KESTRUNE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(KESTRUNE_FUZZ)
    # Coverage for libFuzzer over all the code the targets reach.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(KESTRUNE_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
  endif()
endif()

function(kestrune_warnings target)
  target_compile_options(${target} PRIVATE ${KESTRUNE_WARNINGS})
endfunction()
