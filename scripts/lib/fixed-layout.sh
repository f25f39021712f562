# Sourced by the scripts that start Wine: runs the sourcing script again with the kernel's address
# randomisation off, for it and everything it starts.
#
# This Wine runs without its preloader. Its loader is linked at 0x7d000000, and the kernel puts
# the loader's heap (brk) at random up to 1 GiB above it; now and then that heap lands on the
# megabyte Wine keeps for the shared user data at 0x7ffe0000, and the program dies before it
# starts ("failed to map the shared user data: c0000018"), about once in a few hundred starts.
# Without randomisation the heap always starts right after the loader, far below that page.
if [ "${RF_FIXED_LAYOUT:-}" != 1 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  export RF_FIXED_LAYOUT=1
  exec setarch "$(uname -m)" -R "$0" "$@"
fi
