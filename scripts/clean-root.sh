# A clean Debian root made by debootstrap (minbase), for the scripts that prove the project on a
# machine that has nothing installed by hand. Sourced, not run; needs root.
#
# The base system is made once and kept as a tarball (LUMETRA4_CLEAN_BASE); every use unpacks a
# fresh copy. Packages come from this machine's own apt sources (scripts/apt-sources). Callers
# run inside a private mount namespace (clean_root_enter_namespace), so no mount outlives them,
# whatever way they end.

LUMETRA4_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LUMETRA4_CACHE=${LUMETRA4_CACHE:-/var/cache/lumetra4}
LUMETRA4_CLEAN_BASE=${LUMETRA4_CLEAN_BASE:-$LUMETRA4_CACHE/bookworm-minbase.tar}
LUMETRA4_RELEASE=bookworm

clean_root_require_root() {
    [ "$(id -u)" -eq 0 ] || { echo "$(basename "$0") must run as root (debootstrap, chroot)" >&2; exit 1; }
}

# Re-runs the calling script in a private mount namespace unless it already is in one.
clean_root_enter_namespace() {
    if [ -z "${LUMETRA4_IN_NAMESPACE:-}" ]; then
        LUMETRA4_IN_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
    fi
}

clean_root_make_base() {
    [ -f "$LUMETRA4_CLEAN_BASE" ] && return 0
    if ! command -v debootstrap > /dev/null; then
        apt-get update -qq || true
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap > /dev/null
    fi
    local mirror scratch
    mirror=$("$LUMETRA4_SCRIPTS/apt-sources" --mirror "$LUMETRA4_RELEASE")
    scratch=$(mktemp -d /var/tmp/lumetra4-debootstrap.XXXXXX)
    echo "Making a clean Debian 12 ($LUMETRA4_RELEASE, debootstrap --variant=minbase, once)" >&2
    if ! debootstrap --variant=minbase "$LUMETRA4_RELEASE" "$scratch/root" "$mirror" \
            > "$scratch/log" 2>&1; then
        tail -20 "$scratch/log" >&2
        rm -rf "$scratch"
        exit 1
    fi
    mkdir -p "$(dirname "$LUMETRA4_CLEAN_BASE")"
    tar -C "$scratch/root" -cf "$LUMETRA4_CLEAN_BASE.part" .
    mv "$LUMETRA4_CLEAN_BASE.part" "$LUMETRA4_CLEAN_BASE"
    rm -rf "$scratch"
}

# Unpacks a fresh root into a new folder, gives it this machine's apt sources and name service,
# and mounts proc, dev and dev/pts (the simulator's pseudo-terminals need them). Prints the folder.
clean_root_create() {
    clean_root_make_base
    local root
    root=$(mktemp -d /var/tmp/lumetra4-clean.XXXXXX)
    tar -C "$root" -xf "$LUMETRA4_CLEAN_BASE"
    "$LUMETRA4_SCRIPTS/apt-sources" "$LUMETRA4_RELEASE" > "$root/etc/apt/sources.list"
    rm -f "$root"/etc/apt/sources.list.d/*
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    echo "$root"
}

# Keeps a cache folder of this machine mounted at PATH inside the root.
clean_root_keep_cache() {
    local root=$1 host_folder=$2 path=$3
    mkdir -p "$host_folder" "$root$path"
    mount --bind "$host_folder" "$root$path"
}

# Runs a command inside the root with a clean environment.
clean_root_run() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 "$@"
}

clean_root_remove() {
    local root=$1
    umount -R "$root/dev" "$root/proc" 2>/dev/null || true
    for mount_point in "$root"/var/cache/apt/archives "$root"/root/.cache/ccache; do
        umount "$mount_point" 2>/dev/null || true
    done
    rm -rf --one-file-system "$root"
}
