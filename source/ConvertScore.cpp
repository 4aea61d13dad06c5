/*
 * Maps a timing to points through its rating; "bad" and unlisted ratings give 0.
 */
#include "ConvertScore.h"

#include "Ratings.h"

int ConvertScore::convertScore(double noteDiff) {
    const std::string rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "sick") return 350;
    if (rating == "good") return 200;
    if (rating == "shit") return -300;
    return 0;
}
