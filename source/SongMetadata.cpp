/*
 * The constructor takes its strings and chart pointer by value and moves them into the row's
 * members.
 */
#include "SongMetadata.h"

#include <utility>

SongMetadata::SongMetadata(std::string song, int week, std::string songCharacter,
                           std::shared_ptr<smTools::SMFile> sm, std::string path)
    : songName(std::move(song)), week(week), sm(std::move(sm)), path(std::move(path)),
      songCharacter(std::move(songCharacter)) {}
