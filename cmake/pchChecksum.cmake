# Writes the checksum of a precompiled header beside it (PCH.sum), which
# ccache then hashes for every file that includes the header instead of the
# header itself, a file of over 100 MB.
#   cmake -DPCH=<path of the .gch> -P pchChecksum.cmake
file(SHA256 "${PCH}" sum)
file(WRITE "${PCH}.sum.tmp" "${sum}\n")
file(RENAME "${PCH}.sum.tmp" "${PCH}.sum")
