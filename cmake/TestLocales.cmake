# Locales that the C library really has, for the tests: ru_RU.UTF-8 and
# de_DE.UTF-8 (a decimal comma, as on a Russian or German desktop) and
# C.UTF-8, generated with localedef into the build tree from the sources of
# Debian's locales package. A test finds them through LOCPATH, on any
# machine and without root; without them the C library would quietly fall
# back to "C", and a test meant for a comma would meet a full stop.
find_program(LOCALEDEF localedef REQUIRED)
set(TRAJECTORIES_TEST_LOCPATH ${CMAKE_BINARY_DIR}/locales)
set(generated_locales)
foreach(locale ru_RU de_DE C)
  set(folder ${TRAJECTORIES_TEST_LOCPATH}/${locale}.UTF-8)
  # localedef makes the locale's own folder but not its parent; Ninja makes
  # the parent of every output, Make does not.
  add_custom_command(OUTPUT ${folder}/LC_NUMERIC
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${TRAJECTORIES_TEST_LOCPATH}
                     COMMAND ${LOCALEDEF} -i ${locale} -f UTF-8 ${folder}
                     COMMENT "Generating the ${locale}.UTF-8 locale for the tests")
  list(APPEND generated_locales ${folder}/LC_NUMERIC)
endforeach()
add_custom_target(test_locales ALL DEPENDS ${generated_locales})
