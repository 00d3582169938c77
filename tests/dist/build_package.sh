# Sourced by the package tests: build_package CPACK BUILD WORK builds the
# Debian package of the build folder into WORK/out and sets deb to its path;
# the test fails unless exactly one package comes out. Needs fail().
build_package() {
    "$1" -G DEB -B "$3/out" --config "$2/CPackConfig.cmake" >"$3/cpack.log" 2>&1 ||
        { cat "$3/cpack.log"; fail "cpack"; }
    local debs=("$3"/out/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
    deb=${debs[0]}
    echo "package: ${deb##*/}"
}
