# ASan + UBSan for the test build. Applied globally so every library and test links alike.
if(RIVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Fuzz builds (scripts/fuzz) give every library libFuzzer's coverage; the targets link the fuzzer.
if(RIVO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
