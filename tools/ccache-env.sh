# Sourced by the build scripts: ccache_launcher holds the CMake options that
# compile through ccache where it is installed (and nothing where it is not).
# Paths under the source tree are hashed relative to it, and the build
# folder not at all, so that the objects of one clone serve every other: a
# fresh clone compiles only what differs from an earlier build.
ccache_launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    ccache_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
