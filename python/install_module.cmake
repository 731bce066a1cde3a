# Installs the package where the interpreter looks for it under the install
# prefix, decided when installing, since `cmake --install --prefix` may
# change it: for /usr (the Debian package) /usr/lib/python3/dist-packages,
# the interpreter's own site-packages for /usr/local (on Debian
# /usr/local/lib/python3.X/dist-packages), else PREFIX/lib/python3.X/
# site-packages (for ~/.local the user's site-packages). DESTDIR stages it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  # Debian's own place for packaged modules, where a .deb puts them.
  set(query "import sysconfig; print(sysconfig.get_path('platlib', 'deb_system'))")
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
  set(query "import sysconfig; print(sysconfig.get_path('platlib'))")
else()
  set(query "import sys, sysconfig; print(sysconfig.get_path('platlib', 'posix_prefix', vars={'base': sys.argv[1], 'platbase': sys.argv[1]}))")
endif()
execute_process(COMMAND "${TRAJECTORIES_PYTHON}" -c "${query}" "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE site OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${TRAJECTORIES_PYTHON_PACKAGE}" DESTINATION "${site}" FILES_MATCHING PATTERN "*.py" PATTERN "*.so")
# `cmake --install --strip` (and the package) strip the module as they strip
# the programs.
if(CMAKE_INSTALL_DO_STRIP)
  file(GLOB modules "$ENV{DESTDIR}${site}/trajectories/*.so")
  execute_process(COMMAND "${TRAJECTORIES_STRIP}" --strip-unneeded ${modules} COMMAND_ERROR_IS_FATAL ANY)
endif()
