# Every outside dependency of the build, each with the Debian package that provides it, so that a
# machine without it stops at configure with the package to install instead of a CMake trace.
# scripts/setup.sh installs the same packages.

set(LUMETRA4_SETUP_HINT "scripts/setup.sh installs it (run scripts/test or scripts/run)")

function(lumetra4_missing what package)
    message(FATAL_ERROR "${what} was not found. Install the Debian package ${package}: "
        "apt-get install ${package} (${LUMETRA4_SETUP_HINT}).")
endfunction()

# Qt components and the Debian packages that carry their CMake files.
set(LUMETRA4_QT_COMPONENTS
    Core qt6-base-dev
    Gui qt6-base-dev
    Widgets qt6-base-dev
    Network qt6-base-dev
    Sql qt6-base-dev
    PrintSupport qt6-base-dev
    Test qt6-base-dev
    Svg qt6-svg-dev)

# A macro, not a function: Qt's helpers (qt_add_resources and others) rely on the variables
# that find_package sets in the calling scope.
macro(lumetra4_find_qt)
    set(_lumetra4_components)
    set(_lumetra4_pairs ${LUMETRA4_QT_COMPONENTS})
    while(_lumetra4_pairs)
        list(POP_FRONT _lumetra4_pairs _lumetra4_component _lumetra4_package)
        list(APPEND _lumetra4_components ${_lumetra4_component})
    endwhile()
    find_package(Qt6 6.4 QUIET COMPONENTS ${_lumetra4_components})
    if(NOT Qt6Core_FOUND)
        lumetra4_missing("Qt 6.4 or newer" qt6-base-dev)
    endif()
    set(_lumetra4_pairs ${LUMETRA4_QT_COMPONENTS})
    while(_lumetra4_pairs)
        list(POP_FRONT _lumetra4_pairs _lumetra4_component _lumetra4_package)
        if(NOT Qt6${_lumetra4_component}_FOUND)
            lumetra4_missing("Qt 6 ${_lumetra4_component}" ${_lumetra4_package})
        endif()
    endwhile()
endmacro()

# A library found through pkg-config; defines the imported target PkgConfig::<prefix>.
function(lumetra4_find_pkg prefix module package)
    find_package(PkgConfig QUIET)
    if(NOT PKG_CONFIG_FOUND)
        lumetra4_missing("pkg-config" pkg-config)
    endif()
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${prefix}_FOUND)
        lumetra4_missing("The library ${module}" ${package})
    endif()
endfunction()

# A program the tests or the build run.
function(lumetra4_find_program variable program package)
    find_program(${variable} ${program})
    if(NOT ${variable})
        lumetra4_missing("The program ${program}" ${package})
    endif()
endfunction()

# SQLite's C interface, for the backup API and the native handle behind Qt's driver.
function(lumetra4_find_sqlite)
    find_package(SQLite3 QUIET)
    if(NOT SQLite3_FOUND)
        lumetra4_missing("SQLite 3 (sqlite3.h)" libsqlite3-dev)
    endif()
endfunction()

# Qt's database drivers are plugins: without them the program cannot open its database at all.
function(lumetra4_find_qt_sql_drivers)
    # Debian keeps Qt's plugins in qt6/plugins beside the Qt libraries.
    get_target_property(core Qt6::Core LOCATION)
    get_filename_component(library_folder "${core}" DIRECTORY)
    if(NOT EXISTS "${library_folder}/qt6/plugins/sqldrivers/libqsqlite.so")
        lumetra4_missing("Qt's SQLite driver (qt6/plugins/sqldrivers/libqsqlite.so)"
            libqt6sql6-sqlite)
    endif()
    if(NOT EXISTS "${library_folder}/qt6/plugins/sqldrivers/libqsqlpsql.so")
        lumetra4_missing("Qt's PostgreSQL driver (qt6/plugins/sqldrivers/libqsqlpsql.so)"
            libqt6sql6-psql)
    endif()
endfunction()
