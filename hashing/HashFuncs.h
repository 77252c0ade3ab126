#pragma once
// Hashing by numeric algorithm id: the hash of a text, a stream or a file as
// upper-case hexadecimal text, or written in another number base. Every call
// creates and frees its own hash object, so any thread may call these.
//
// Ids: 1000 Adler-32, 1001 Whirlpool, 2001-2003 CRC-32 variants, 3001 GOST,
// 5001-5003 MD2/MD4/MD5, 6000-6004 RIPEMD family, 7001 SHA-1, 7002-7005 SHA-2,
// 7006-7009 SHA-3. Any other id selects nothing and gives the empty text.

#include <cstdint>
#include <istream>
#include <string>
#include <stop_token>
#include <vector>

// Streams are hashed from their current position to their end; texts as their
// UTF-8 bytes. The result is the digest as upper-case hexadecimal digits; a
// stream that fails while it is read, one that has already failed and no
// stream at all give the empty text.
std::string HashStreamAdler32(std::istream* AStream);
std::string HashStreamWhirlPool(std::istream* AStream);
std::string HashStreamCRC32_BZIP2_REVERSED(std::istream* AStream);
std::string HashStreamCRC32_PKZIP(std::istream* AStream);
std::string HashStreamCRC32_PKZIP_REVERSED(std::istream* AStream);
std::string HashStreamGost(std::istream* AStream);
std::string HashStreamMD2(std::istream* AStream);
std::string HashStreamMD4(std::istream* AStream);
std::string HashStreamMD5(std::istream* AStream);
std::string HashStreamRIPEMD(std::istream* AStream);
std::string HashStreamRIPEMD128(std::istream* AStream);
std::string HashStreamRIPEMD160(std::istream* AStream);
std::string HashStreamRIPEMD256(std::istream* AStream);
std::string HashStreamRIPEMD320(std::istream* AStream);
std::string HashStreamSHA1(std::istream* AStream);
std::string HashStreamSHA2_224(std::istream* AStream);
std::string HashStreamSHA2_256(std::istream* AStream);
std::string HashStreamSHA2_384(std::istream* AStream);
std::string HashStreamSHA2_512(std::istream* AStream);
std::string HashStreamSHA3_224(std::istream* AStream);
std::string HashStreamSHA3_256(std::istream* AStream);
std::string HashStreamSHA3_384(std::istream* AStream);
std::string HashStreamSHA3_512(std::istream* AStream);

std::string HashStringAdler32(const std::string& AText);
std::string HashStringWhirlPool(const std::string& AText);
std::string HashStringCRC32_BZIP2_REVERSED(const std::string& AText);
std::string HashStringCRC32_PKZIP(const std::string& AText);
std::string HashStringCRC32_PKZIP_REVERSED(const std::string& AText);
std::string HashStringGost(const std::string& AText);
std::string HashStringMD2(const std::string& AText);
std::string HashStringMD4(const std::string& AText);
std::string HashStringMD5(const std::string& AText);
std::string HashStringRIPEMD(const std::string& AText);
std::string HashStringRIPEMD128(const std::string& AText);
std::string HashStringRIPEMD160(const std::string& AText);
std::string HashStringRIPEMD256(const std::string& AText);
std::string HashStringRIPEMD320(const std::string& AText);
std::string HashStringSHA1(const std::string& AText);
std::string HashStringSHA2_224(const std::string& AText);
std::string HashStringSHA2_256(const std::string& AText);
std::string HashStringSHA2_384(const std::string& AText);
std::string HashStringSHA2_512(const std::string& AText);
std::string HashStringSHA3_224(const std::string& AText);
std::string HashStringSHA3_256(const std::string& AText);
std::string HashStringSHA3_384(const std::string& AText);
std::string HashStringSHA3_512(const std::string& AText);

// Base 16 gives the digest text unchanged, leading zeros included; any other base
// 2 to 62 gives the digest read as one unsigned number and written in that base
// (digits 0-9, A-Z, a-z) without leading zeros. An unknown id, or a base outside
// 2 to 62, gives the empty text.
std::string HashStringByID(const std::string& AText, int32_t AID, int32_t ABase);
std::string HashStreamByID(std::istream* AStream, int32_t AID, int32_t ABase);
// The empty text when the name is not a regular file or the file cannot be
// opened or read.
std::string HashFileByID(const std::string& AFileName, int32_t AID, int32_t ABase);
// The texts HashFileByID gives in base 16 for each of AIDs, in their order,
// from one read of the file; every text empty when the file is no regular
// file or cannot be read, the empty text for an unknown id. A stop request
// is checked between the blocks read: a stopped read gives every text empty.
std::vector<std::string> HashFileByIDList(const std::string& AFileName, const std::vector<int32_t>& AIDs,
                                          std::stop_token AStop = {});
