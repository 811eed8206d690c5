// The S3TC block compressor and decoder, and the ".ctx" files built from them.
#include "render/TextureFiles.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Compresses pixels into 4x4 S3TC blocks, decodes such blocks, and lays a compressed mip chain out
// as a file. A level is cut into Block objects; endpoints are found by summing squared distances
// to a four-entry palette, then each texel gets the index of its nearest entry. The SSE2 and
// scalar paths must add in the same order, because ties between endpoint pairs are settled by
// exact comparison. TextureCtx drives both directions: WriteFile builds the bytes and moves them
// into place through a temporary, ReadBytes checks the header before it decodes the first level.
constexpr float kThird = 0.33333334f;
// A block error at or below this is as good as the refinement gets for the time it takes.
constexpr float kGoodEnoughError = 10.0f;
// Largest side a ".ctx" may give: the readers' limit.
constexpr int kMaxCtxSide = 32768;

// Signed ints, so that differences and weighted sums such as 2 * a + b neither wrap nor go through
// narrower types.
struct Rgb
{
    int r = 0, g = 0, b = 0;
};

// The low bits stay zero instead of repeating the high ones, so 0xFFFF expands to (248, 252, 248).
// The search, the single-colour tables and the decoder all count on this same scale.
Rgb Expand565(uint16_t c)
{
    return {(c >> 8) & 0xF8, (c >> 3) & 0xFC, (c & 0x1F) * 8};
}

int Squared(const Rgb& a, const Rgb& b)
{
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Indexed by entry, then channel. The entry number is the 2-bit index stored for a texel, so the
// order of the entries is part of the file format.
struct Palette
{
    float c[4][3];
};

// Entries 2 and 3 lie one and two thirds of the way from c0 to c1: ends of 248 and 0 give about
// 165.33 and 82.67. For equal ends the product rounds back to the end itself, so all four entries
// are identical, which IndexWord depends on.
Palette MakePalette(uint16_t c0, uint16_t c1)
{
    Rgb a = Expand565(c0), b = Expand565(c1);
    Palette p;
    const int ca[3] = {a.r, a.g, a.b}, cb[3] = {b.r, b.g, b.b};
    for (int k = 0; k < 3; ++k)
    {
        p.c[0][k] = float(ca[k]);
        p.c[1][k] = float(cb[k]);
        p.c[2][k] = float(2 * ca[k] + cb[k]) * kThird;
        p.c[3][k] = float(ca[k] + 2 * cb[k]) * kThird;
    }
    return p;
}

[[maybe_unused]] float DistanceSquared(const float* p, const float* t)
{
    float dr = t[0] - p[0], dg = t[1] - p[1], db = t[2] - p[2];
    return dr * dr + dg * dg + db * db;
}

// The texels of a block that lie inside the level, and their colours laid out by channel (padded to
// whole groups of four with weight 0) for the error sums.
struct Block
{
    static constexpr int kGroup = 4;
    // Texels inside the level are packed to the front in row order, so a block cut by the level's
    // edge has fewer than 16.
    int count = 0;
    // Leads from the packed slot back to the place in the 4x4 block, which is where the index bits
    // have to go.
    int position[16] = {};    // 4 * row + column
    float colour[16][3] = {}; // the 8-bit colours
    Rgb bytes[16];
    // The colours after PackRGB565; endpoint pairs are drawn from these, while errors are measured
    // against the full 8-bit colours.
    uint16_t packed[16] = {};
    int alpha[16] = {};
    float red[16] = {}, green[16] = {}, blue[16] = {}, weight[16] = {};
    int groups = 0;

    // Has to run after the last texel is added and before an error is summed, since the sums read
    // only these channel arrays and groups. With 6 texels there are 2 groups; slots 6 and 7 repeat
    // texel 0 at weight 0 and so add nothing.
    void Lay()
    {
        groups = (count + kGroup - 1) / kGroup;
        for (int i = 0; i < 16; ++i)
        {
            int from = i < count ? i : 0;
            red[i] = colour[from][0];
            green[i] = colour[from][1];
            blue[i] = colour[from][2];
            weight[i] = i < count ? 1.0f : 0.0f;
        }
    }
};

// Adds the smallest distances of the texel groups from to end to sum; stops early once the sum passes
// limit (the pair cannot win then).
float BlockErrorPart(const Block& block, uint16_t c0, uint16_t c1, int from, int end, float sum, float limit)
{
    Palette p = MakePalette(c0, c1);
#if defined(__SSE2__)
    // Four texels at a time: the search tries every pair of texels, so this is the compressor's time.
    __m128 pr[4], pg[4], pb[4];
    for (int e = 0; e < 4; ++e)
    {
        pr[e] = _mm_set1_ps(p.c[e][0]);
        pg[e] = _mm_set1_ps(p.c[e][1]);
        pb[e] = _mm_set1_ps(p.c[e][2]);
    }
    for (int g = from; g < end; ++g)
    {
        const int i = g * Block::kGroup;
        __m128 r = _mm_loadu_ps(block.red + i), gr = _mm_loadu_ps(block.green + i),
               b = _mm_loadu_ps(block.blue + i);
        // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first palette
        // entry always replaces it.
        __m128 best = _mm_set1_ps(3.0e38f);
        for (int e = 0; e < 4; ++e)
        {
            __m128 dr = _mm_sub_ps(r, pr[e]), dg = _mm_sub_ps(gr, pg[e]), db = _mm_sub_ps(b, pb[e]);
            __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
            best = _mm_min_ps(best, d);
        }
        // Weight 0 removes the padding lanes, so a partial group counts only its real texels.
        best = _mm_mul_ps(best, _mm_loadu_ps(block.weight + i));
        float part[4];
        _mm_storeu_ps(part, best);
        sum += (part[0] + part[1]) + (part[2] + part[3]);
        // Strictly greater: a sum equal to the limit must be carried to its end, because
        // ChooseEndpoints gives an equal error to the earlier pair.
        if (sum > limit)
            return sum;
    }
    return sum;
#else
    for (int g = from; g < end; ++g)
    {
        float part[Block::kGroup];
        for (int k = 0; k < Block::kGroup; ++k)
        {
            int i = g * Block::kGroup + k;
            float best = 3.0e38f;
            for (int e = 0; e < 4; ++e)
            {
                float dr = block.red[i] - p.c[e][0], dg = block.green[i] - p.c[e][1],
                      db = block.blue[i] - p.c[e][2];
                best = std::min(best, dr * dr + dg * dg + db * db);
            }
            part[k] = best * block.weight[i];
        }
        // Added in pairs like the lanes of the SSE2 path; a plain running sum could round
        // differently and change which pair wins.
        sum += (part[0] + part[1]) + (part[2] + part[3]);
        if (sum > limit)
            return sum;
    }
    return sum;
#endif
}

float BlockError(const Block& block, uint16_t c0, uint16_t c1, float limit)
{
    return BlockErrorPart(block, c0, c1, 0, block.groups, 0.0f, limit);
}

// Packs 2 bits per texel, with the texel at row 0, column 0 in the lowest bits. Distances are
// truncated to int and compared strictly, so the lowest index wins a tie. That matters for equal
// endpoints: every texel gets index 0, whereas a DXT1 block with c0 == c1 decodes index 3 as
// transparent black. Places outside the level keep index 0.
uint32_t IndexWord(const Block& block, uint16_t c0, uint16_t c1)
{
    Palette p = MakePalette(c0, c1);
    uint32_t word = 0;
#if defined(__SSE2__)
    // Four texels at a time, each distance truncated and compared as the scalar loop below does.
    for (int g = 0; g < block.groups; ++g)
    {
        const int at = g * Block::kGroup;
        const __m128 r = _mm_loadu_ps(block.red + at), gr = _mm_loadu_ps(block.green + at),
                     b = _mm_loadu_ps(block.blue + at);
        __m128i best = _mm_setzero_si128(), bestIndex = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k)
        {
            __m128 dr = _mm_sub_ps(r, _mm_set1_ps(p.c[k][0])), dg = _mm_sub_ps(gr, _mm_set1_ps(p.c[k][1])),
                   db = _mm_sub_ps(b, _mm_set1_ps(p.c[k][2]));
            __m128i d = _mm_cvttps_epi32(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db)));
            if (k == 0)
            {
                best = d;
                continue;
            }
            // The comparison gives all ones or all zeros in each lane, and the mask then picks the
            // new or the old value without a branch.
            __m128i closer = _mm_cmplt_epi32(d, best);
            best = _mm_or_si128(_mm_and_si128(closer, d), _mm_andnot_si128(closer, best));
            bestIndex =
                _mm_or_si128(_mm_and_si128(closer, _mm_set1_epi32(k)), _mm_andnot_si128(closer, bestIndex));
        }
        alignas(16) int32_t indices[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(indices), bestIndex);
        // Padding lanes must be left out: their position is 0, so their bits would be mixed into
        // those of the first texel.
        for (int t = 0; t < Block::kGroup && at + t < block.count; ++t)
            word |= uint32_t(indices[t]) << (2 * block.position[at + t]);
    }
#else
    for (int i = 0; i < block.count; ++i)
    {
        int bestIndex = 0;
        int best = int(DistanceSquared(p.c[0], block.colour[i]));
        for (int k = 1; k < 4; ++k)
        {
            int d = int(DistanceSquared(p.c[k], block.colour[i]));
            if (d < best)
            {
                best = d;
                bestIndex = k;
            }
        }
        word |= uint32_t(bestIndex) << (2 * block.position[i]);
    }
#endif
    return word;
}

// Tries 125 offsets around one end while the other stays fixed, and keeps the best. bestError must
// be the whole error of the current pair on entry; it serves as the cut-off and carries over to
// the next call. movingIsFirst only keeps the two ends in their places in the palette.
void Refine(const Block& block, uint16_t& moving, uint16_t fixed, bool movingIsFirst, int step,
            float& bestError)
{
    // Taken once, so all offsets are measured from the starting colour and not from an improvement
    // found on the way.
    Rgb base = Expand565(moving);
    uint16_t best = moving;
    for (int dr = -2; dr <= 2; ++dr)
        for (int dg = -2; dg <= 2; ++dg)
            for (int db = -2; db <= 2; ++db)
            {
                // Offsets may leave 0 to 255, as PackRGB565 clamps them. A red of 128 moved by 8
                // gives (136 + 4) >> 3 = 17, one level above its 16. With small steps many offsets
                // round back to the same packed colour.
                uint16_t candidate = PackRGB565(base.r + dr * step, base.g + dg * step, base.b + db * step);
                float error = movingIsFirst ? BlockError(block, candidate, fixed, bestError)
                                            : BlockError(block, fixed, candidate, bestError);
                // Strict, so the incoming colour stays unless something is really better. An error
                // that was cut short is above bestError and fails here too.
                if (error < bestError)
                {
                    bestError = error;
                    best = candidate;
                }
            }
    moving = best;
}

struct Candidate
{
    uint16_t c0, c1;
    float partial; // the error over the first group of texels
};

#if defined(__SSE2__)
// The palettes of four candidates, one in each lane.
void LanePalettes(const Candidate* candidates, __m128 (&palette)[4][3])
{
    // The operations match MakePalette step for step, so each lane holds the same floats the
    // scalar code would compute.
    const __m128 third = _mm_set1_ps(kThird), two = _mm_set1_ps(2.0f);
    const __m128i ends[2] = {
        _mm_setr_epi32(candidates[0].c0, candidates[1].c0, candidates[2].c0, candidates[3].c0),
        _mm_setr_epi32(candidates[0].c1, candidates[1].c1, candidates[2].c1, candidates[3].c1)};
    __m128 e[2][3];
    for (int k = 0; k < 2; ++k)
    {
        // Expand565 in each lane.
        const __m128i c = ends[k];
        e[k][0] = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 8), _mm_set1_epi32(0xF8)));
        e[k][1] = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 3), _mm_set1_epi32(0xFC)));
        e[k][2] = _mm_cvtepi32_ps(_mm_slli_epi32(_mm_and_si128(c, _mm_set1_epi32(0x1F)), 3));
    }
    for (int c = 0; c < 3; ++c)
    {
        __m128 a = e[0][c], b = e[1][c];
        palette[0][c] = a;
        palette[1][c] = b;
        palette[2][c] = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(two, a), b), third);
        palette[3][c] = _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(two, b)), third);
    }
}

// The smallest distances of the four texels of group g to each lane's palette, summed in the order
// BlockErrorPart sums them.
__m128 LaneGroupError(const Block& block, int g, const __m128 (&palette)[4][3])
{
    __m128 part[Block::kGroup];
    for (int t = 0; t < Block::kGroup; ++t)
    {
        // Here one texel is spread over the four lanes and compared with four palettes, the
        // reverse of BlockErrorPart, which compares four texels with one palette.
        const int i = g * Block::kGroup + t;
        __m128 r = _mm_set1_ps(block.red[i]), gr = _mm_set1_ps(block.green[i]),
               b = _mm_set1_ps(block.blue[i]);
        __m128 best = _mm_set1_ps(3.0e38f);
        for (int entry = 0; entry < 4; ++entry)
        {
            __m128 dr = _mm_sub_ps(r, palette[entry][0]), dg = _mm_sub_ps(gr, palette[entry][1]),
                   db = _mm_sub_ps(b, palette[entry][2]);
            __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
            best = _mm_min_ps(best, d);
        }
        part[t] = _mm_mul_ps(best, _mm_set1_ps(block.weight[i]));
    }
    return _mm_add_ps(_mm_add_ps(part[0], part[1]), _mm_add_ps(part[2], part[3]));
}
#endif

// BlockErrorPart over the first group for every candidate; with SSE four candidates at a time, one in
// each lane, with the same operations in the same order (the sums are the same to the bit).
void FirstGroupErrors(const Block& block, Candidate* candidates, int count)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4)
    {
        __m128 palette[4][3];
        LanePalettes(candidates + k, palette);
        alignas(16) float sums[4];
        _mm_store_ps(sums, _mm_add_ps(_mm_setzero_ps(), LaneGroupError(block, 0, palette)));
        for (int lane = 0; lane < 4; ++lane)
            candidates[k + lane].partial = sums[lane];
    }
#endif
    // Takes the up to three candidates left over from the groups of four, or all of them without
    // SSE2. The huge limit means no sum is cut short.
    for (; k < count; ++k)
        candidates[k].partial =
            BlockErrorPart(block, candidates[k].c0, candidates[k].c1, 0, 1, 0.0f, 3.0e38f);
}

// The whole errors of count (at most 4) candidates from their partials, as BlockErrorPart gives them;
// an error above limit may be cut short (such a pair cannot win).
void CandidateErrors(const Block& block, const Candidate* candidates, int count, float limit, float* errors)
{
#if defined(__SSE2__)
    if (count == 4)
    {
        __m128 palette[4][3];
        LanePalettes(candidates, palette);
        __m128 sum = _mm_setr_ps(candidates[0].partial, candidates[1].partial, candidates[2].partial,
                                 candidates[3].partial);
        const __m128 bound = _mm_set1_ps(limit);
        // Starts at group 1 because the partials already hold group 0. The loop runs on while at
        // least one lane is within the limit; lanes already past it can only grow, so their
        // unfinished sums still lose.
        for (int g = 1; g < block.groups && _mm_movemask_ps(_mm_cmple_ps(sum, bound)) != 0; ++g)
            sum = _mm_add_ps(sum, LaneGroupError(block, g, palette));
        _mm_storeu_ps(errors, sum);
        return;
    }
#endif
    for (int lane = 0; lane < count; ++lane)
        errors[lane] = BlockErrorPart(block, candidates[lane].c0, candidates[lane].c1, 1, block.groups,
                                      candidates[lane].partial, limit);
}

// The first pair of texels whose quantised colours lie farthest apart.
std::pair<uint16_t, uint16_t> FarthestPair(const Block& block)
{
    // Stands for a block of one texel, where the loops below find no pair.
    std::pair<uint16_t, uint16_t> pair(block.packed[0], block.packed[0]);
    Rgb expanded[16];
    for (int i = 0; i < block.count; ++i)
        expanded[i] = Expand565(block.packed[i]);
    // Below zero, so the first pair is taken even when its two colours are equal.
    int best = -1;
    for (int i = 0; i < block.count; ++i)
        for (int j = i + 1; j < block.count; ++j)
        {
            int d = Squared(expanded[i], expanded[j]);
            if (d > best)
            {
                best = d;
                pair = {block.packed[i], block.packed[j]};
            }
        }
    return pair;
}

// Quality 0 or less takes the farthest pair, 1 tries the distinct pairs of the block's own
// colours, and 2 or more also moves the ends off those colours. The order of c0 and c1 is not
// settled here; CompressColourBlock does that afterwards.
void ChooseEndpoints(const Block& block, int quality, uint16_t& c0, uint16_t& c1)
{
    // Remains the answer when there is no pair to try, as in a 1x1 level.
    c0 = c1 = block.packed[0];
    if (quality <= 0)
    {
        std::tie(c0, c1) = FarthestPair(block);
        return;
    }
    // Texels of one quantised colour give the same pairs: only the first pair of each two colours is
    // tried (the first is also the one kept on a tie), in the order of the texels: a colour's first
    // texel with the first texel of each later colour, and with its own second texel where that falls.
    constexpr int kNone = 16;
    uint16_t colours[16];
    int firstAt[16], secondAt[16], unique = 0;
    for (int i = 0; i < block.count; ++i)
    {
        int k = 0;
        while (k < unique && colours[k] != block.packed[i])
            ++k;
        if (k == unique)
        {
            colours[unique] = block.packed[i];
            firstAt[unique] = i;
            secondAt[unique++] = kNone;
        }
        else if (secondAt[k] == kNone)
            secondAt[k] = i;
    }
    // The pairs to try, each with the error of its first four texels: these sums are independent of
    // each other and run side by side; a pair already past the best so far is not looked at again (it
    // cannot win; the best, found in pair order, is the same).
    Candidate candidates[120];
    int candidateCount = 0;
    for (int u = 0; u < unique; ++u)
    {
        bool self = secondAt[u] != kNone;
        for (int v = u + 1; v < unique; ++v)
        {
            // Puts the pair of a colour with itself where its second texel falls. For texels A B A
            // C the list is AB, AA, AC, BC, the order in which a loop over all texel pairs would
            // first meet them.
            if (self && secondAt[u] < firstAt[v])
            {
                candidates[candidateCount++] = {colours[u], colours[u], 0.0f};
                self = false;
            }
            candidates[candidateCount++] = {colours[u], colours[v], 0.0f};
        }
        // The second texel lies behind the first texels of all later colours, so the pair comes
        // last for this colour.
        if (self)
            candidates[candidateCount++] = {colours[u], colours[u], 0.0f};
    }
    FirstGroupErrors(block, candidates, candidateCount);
    if (candidateCount == 0)
        return;
    // The pair of the smallest first-row error, summed whole first, gives a bound that cuts most other
    // pairs short; the one kept is still the first of the smallest error in pair order.
    int bestIndex = 0;
    for (int k = 1; k < candidateCount; ++k)
        if (candidates[k].partial < candidates[bestIndex].partial)
            bestIndex = k;
    // Summed with a limit nothing reaches, so that bestError is a whole error and a valid bound
    // for the others.
    float bestError = BlockErrorPart(block, candidates[bestIndex].c0, candidates[bestIndex].c1, 1,
                                     block.groups, candidates[bestIndex].partial, 3.0e38f);
    // Both values are captured by reference, so the test follows every improvement. The index
    // decides between equal errors, which makes the result independent of the order in which pairs
    // are summed.
    auto wins = [&](float error, int index)
    { return error < bestError || (error == bestError && index < bestIndex); };
    // Only the pairs whose first row can still win are summed on, packed together four to a step.
    Candidate hopeful[120];
    int order[120], hopefulCount = 0;
    // A partial is a lower bound of the whole error, since later groups add nothing negative; a
    // pair that loses on it already cannot win.
    for (int k = 0; k < candidateCount; ++k)
        if (k != bestIndex && wins(candidates[k].partial, k))
        {
            hopeful[hopefulCount] = candidates[k];
            order[hopefulCount++] = k;
        }
    for (int k = 0; k < hopefulCount; k += 4)
    {
        const int count = std::min(4, hopefulCount - k);
        float errors[4];
        // bestError may have dropped since the last step, so each group of four is cut off at a
        // tighter limit.
        CandidateErrors(block, hopeful + k, count, bestError, errors);
        for (int lane = 0; lane < count; ++lane)
            if (wins(errors[lane], order[k + lane]))
            {
                bestError = errors[lane];
                bestIndex = order[k + lane];
            }
    }
    c0 = candidates[bestIndex].c0;
    c1 = candidates[bestIndex].c1;
    if (block.count == 1)
        return;
    // Steps of 8, 4, 2 and 1 with both ends moved in turn cost up to 8 * 125 = 1000 error sums a
    // block, so the loop ends as soon as the error is small enough.
    if (quality >= 2)
        for (int step = 8; step >= 1 && bestError > kGoodEnoughError; step /= 2)
        {
            Refine(block, c0, c1, true, step, bestError);
            Refine(block, c1, c0, false, step, bestError);
        }
}

void PutWord16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void PutWord32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

// Appends 8 bytes: c0, c1 and the index word, low bytes first.
void CompressColourBlock(const Block& block, bool dxt1, int quality, std::vector<unsigned char>& out)
{
    uint16_t c0 = 0, c1 = 0;
    // Starts false for DXT5, so the single-colour tables serve DXT1 blocks alone.
    bool single = dxt1;
    for (int i = 1; i < block.count && single; ++i)
        single = block.bytes[i].r == block.bytes[0].r && block.bytes[i].g == block.bytes[0].g &&
                 block.bytes[i].b == block.bytes[0].b;
    if (single && block.count > 0)
    {
        // The tables aim a palette entry, not an end, at the colour. Each lo is at most its hi, so
        // unequal ends are swapped below and the wanted blend, (2 * lo + hi) / 3, becomes entry 3.
        const SingleColorEntry* t5 = SingleColorTable(32);
        const SingleColorEntry* t6 = SingleColorTable(64);
        const Rgb& v = block.bytes[0];
        c0 = uint16_t(t5[v.r].lo << 11 | t6[v.g].lo << 5 | t5[v.b].lo);
        c1 = uint16_t(t5[v.r].hi << 11 | t6[v.g].hi << 5 | t5[v.b].hi);
    }
    else
        ChooseEndpoints(block, quality, c0, c1);
    // A DXT1 block has four colours only when c0 is above c1. The swap must come before IndexWord,
    // because exchanging the ends renumbers the palette entries.
    if (c0 < c1)
        std::swap(c0, c1);
    PutWord16(out, c0);
    PutWord16(out, c1);
    PutWord32(out, IndexWord(block, c0, c1));
}

// Appends 8 bytes: the smallest alpha, the largest, and sixteen 3-bit indices. Writing the smaller
// value first selects the palette with four blends plus exact 0 and 255, which the decoder
// recognises by a1 not being below a0.
void CompressAlphaBlock(const Block& block, std::vector<unsigned char>& out)
{
    int a0 = 255, a1 = 0;
    for (int i = 0; i < block.count; ++i)
    {
        a0 = std::min(a0, block.alpha[i]);
        a1 = std::max(a1, block.alpha[i]);
    }
    if (block.count == 0)
        a0 = a1 = 0;
    // The order and the rounding match DecodeDxtLevel. Alphas between 10 and 60 give 10, 60, 20,
    // 30, 40, 50, 0, 255.
    const int palette[8] = {a0,
                            a1,
                            (4 * a0 + a1 + 2) / 5,
                            (3 * a0 + 2 * a1 + 2) / 5,
                            (2 * a0 + 3 * a1 + 2) / 5,
                            (a0 + 4 * a1 + 2) / 5,
                            0,
                            255};
    // Sixteen indices of 3 bits need 48 bits, more than a 32-bit word holds; the six bytes are
    // written out at the end.
    uint64_t bits = 0;
    for (int i = 0; i < block.count; ++i)
    {
        int bestIndex = 0;
        int best = std::abs(palette[0] - block.alpha[i]);
        for (int k = 1; k < 8; ++k)
            if (std::abs(palette[k] - block.alpha[i]) < best)
            {
                best = std::abs(palette[k] - block.alpha[i]);
                bestIndex = k;
            }
        bits |= uint64_t(bestIndex) << (3 * block.position[i]);
    }
    out.push_back(uint8_t(a0));
    out.push_back(uint8_t(a1));
    for (int i = 0; i < 6; ++i)
        out.push_back(uint8_t((bits >> (8 * i)) & 0xFF));
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, 48 & 47 is 32. Zero would
// pass that test, hence the first condition.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// A negative request means the configured setting; 0 is a real level and is kept.
int QualityLevel(int requested)
{
    return requested >= 0 ? requested : CompressionQualitySetting();
}

// Built byte by byte, so the position in the buffer needs no alignment and the host's byte order
// does not matter.
uint32_t Read32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Writes bytes to name's ".tmp" and moves it over name; the ".tmp" is removed when anything fails.
bool WriteThroughTemporary(const std::string& name, TextureDirectory directory, const void* data, size_t size,
                           const char* extension)
{
    if (!g_fileSystem)
        return false;
    std::string temporary = name;
    // Targets that differ only in their extension share this temporary, so they must not be
    // written at the same time.
    ReplaceExtension(temporary, "tmp");
    FileHandle* file = g_fileSystem->OpenFile(temporary, kFileWrite, false, directory);
    if (!file)
        return false;
    bool written = g_fileSystem->WriteBuffer(file, data, size);
    // Closed whether or not the write succeeded, and its result counts too, as buffered data may
    // fail to reach the disk only at this point.
    bool closed = g_fileSystem->CloseFile(file);
    if (!written || !closed)
    {
        g_fileSystem->RemoveFile(temporary, directory);
        return false;
    }
    if (!HasExtension(name, extension))
        return true; // the temporary is the file asked for
    // rename replaces the old file in one step: a reader sees the old file or the new one.
    if (!g_fileSystem->RenameFile(temporary, directory, name))
    {
        g_fileSystem->RemoveFile(temporary, directory);
        return false;
    }
    return true;
}
} // namespace

bool WriteFileThroughTemporary(const std::string& name, TextureDirectory directory, const void* data,
                               size_t size, const char* extension)
{
    return WriteThroughTemporary(name, directory, data, size, extension);
}

// For each 8-bit value, tries every pair lo <= hi and keeps the one whose point a third of the way
// from lo to hi is nearest; the first found wins a tie. With 32 levels the step is 8, and the
// value 5 gets lo 0, hi 2, as 16 / 3 is about 5.33.
void ComputeSingleColorTable(int levels, SingleColorEntry (&out)[256])
{
    const int step = 256 / levels;
    for (int v = 0; v < 256; ++v)
    {
        // Above the largest possible distance of 255, so the first pair is accepted for every
        // value.
        float best = 300.0f;
        SingleColorEntry entry;
        for (int hi = 0; hi < levels; ++hi)
            for (int lo = 0; lo <= hi; ++lo)
            {
                float x = float(lo * step + (hi * step - lo * step) * double(kThird));
                float d = std::min(std::fabs(float(v) - x), 300.0f);
                if (d < best)
                {
                    best = d;
                    entry.lo = uint8_t(lo);
                    entry.hi = uint8_t(hi);
                }
            }
        out[v] = entry;
    }
}

const SingleColorEntry* SingleColorTable(int levels)
{
    // Made once by the same rule "generateCompressionSingleColorTables" prints.
    static const struct Tables
    {
        SingleColorEntry five[256], six[256];
        Tables()
        {
            ComputeSingleColorTable(32, five);
            ComputeSingleColorTable(64, six);
        }
    } tables;
    // Any count other than 64 gets the 5-bit table.
    return levels == 64 ? tables.six : tables.five;
}

// Adds half a quantisation step before shifting, so values round to the nearest level: red 3 gives
// 0 and red 4 gives 1. The clamp keeps 252 and above from overflowing the 5-bit field and takes
// the out-of-range values Refine passes in.
uint16_t PackRGB565(int r, int g, int b)
{
    auto channel = [](int v, int bias, int shift) { return std::clamp(v + bias, 0, 255) >> shift; };
    return uint16_t(channel(r, 4, 3) << 11 | channel(g, 2, 2) << 5 | channel(b, 4, 3));
}

// Sides are rounded up to whole blocks: 5 x 5 takes 4 blocks and 1 x 1 takes one. The product is
// 64-bit because sides of 65535 with 16-byte blocks need 4294967296 bytes.
int64_t DxtLevelBlockBytes(int width, int height, int dxtType)
{
    int64_t blocks = int64_t((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (dxtType == kDxt1 ? 8 : 16);
}

// Walks the blocks row by row, left to right, the order in which DecodeDxtLevel reads them back.
// Output is appended, so the levels of a chain can follow each other in one vector.
void CompressDxtLevel(const unsigned char* pixels, int width, int height, int bytesPerPixel, int quality,
                      std::vector<unsigned char>& out)
{
    const bool dxt1 = bytesPerPixel != 4;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
        {
            Block block;
            // Stops at the level's edge: a 2 x 2 level fills positions 0, 1, 4 and 5 and leaves
            // the rest out of the error sums.
            for (int row = 0; row < 4 && y + row < height; ++row)
                for (int column = 0; column < 4 && x + column < width; ++column)
                {
                    const unsigned char* p = pixels + (size_t(y + row) * size_t(width) + size_t(x + column)) *
                                                          size_t(bytesPerPixel);
                    int i = block.count++;
                    block.position[i] = 4 * row + column;
                    block.bytes[i] = {p[0], p[1], p[2]};
                    block.colour[i][0] = float(p[0]);
                    block.colour[i][1] = float(p[1]);
                    block.colour[i][2] = float(p[2]);
                    block.packed[i] = PackRGB565(p[0], p[1], p[2]);
                    block.alpha[i] = bytesPerPixel == 4 ? p[3] : 255;
                }
            block.Lay();
            // In a 16-byte block the alpha half comes first, and the decoder looks for the colours
            // 8 bytes in.
            if (!dxt1)
                CompressAlphaBlock(block, out);
            CompressColourBlock(block, dxt1, quality, out);
        }
}

// Does not check the length of blocks, so callers have to compare it with DxtLevelBlockBytes
// first. out receives rows without padding, and texels of an edge block that lie outside the level
// are not written.
void DecodeDxtLevel(const unsigned char* blocks, int width, int height, int dxtType, int outBytesPerPixel,
                    unsigned char* out)
{
    const int blockBytes = dxtType == kDxt1 ? 8 : 16;
    const unsigned char* block = blocks;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4, block += blockBytes)
        {
            int alpha[16];
            std::fill(alpha, alpha + 16, 255);
            const unsigned char* colour = block;
            if (dxtType == kDxt3)
            {
                // Two texels share a byte, the even one in the low half. Multiplying by 17 spreads
                // 0 to 15 evenly over 0 to 255: 8 becomes 136 and 15 becomes 255.
                for (int i = 0; i < 16; ++i)
                {
                    int a = (block[i / 2] >> (4 * (i % 2))) & 0xF;
                    alpha[i] = a * 17;
                }
                colour = block + 8;
            }
            else if (dxtType == kDxt5)
            {
                int a0 = block[0], a1 = block[1];
                // Slots 6 and 7 are preset for the palette with exact 0 and 255; the eight-value
                // palette overwrites them with blends.
                int values[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
                if (a1 < a0)
                    for (int k = 2; k < 8; ++k)
                        values[k] = ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
                else
                    for (int k = 2; k < 6; ++k)
                        values[k] = ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                    bits |= uint64_t(block[2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i)
                    alpha[i] = values[(bits >> (3 * i)) & 7];
                colour = block + 8;
            }
            uint16_t c0 = uint16_t(colour[0] | colour[1] << 8), c1 = uint16_t(colour[2] | colour[3] << 8);
            Rgb a = Expand565(c0), b = Expand565(c1);
            int palette[4][4] = {{a.r, a.g, a.b, 255}, {b.r, b.g, b.b, 255}};
            // The order of the ends selects the palette for DXT1 only; the other types use four
            // colours whatever the order. The division truncates, so ends of 248 and 0 give 165
            // and 82, slightly below the floats the compressor measured against.
            if (dxtType != kDxt1 || c1 < c0)
            {
                palette[2][0] = (2 * a.r + b.r) / 3;
                palette[2][1] = (2 * a.g + b.g) / 3;
                palette[2][2] = (2 * a.b + b.b) / 3;
                palette[3][0] = (a.r + 2 * b.r) / 3;
                palette[3][1] = (a.g + 2 * b.g) / 3;
                palette[3][2] = (a.b + 2 * b.b) / 3;
                palette[2][3] = palette[3][3] = 255;
            }
            else
            {
                // Three-colour mode: entry 2 is the midpoint and entry 3 is black with alpha 0.
                palette[2][0] = (a.r + b.r) / 2;
                palette[2][1] = (a.g + b.g) / 2;
                palette[2][2] = (a.b + b.b) / 2;
                palette[2][3] = 255;
                palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
            }
            uint32_t indices = Read32(colour + 4);
            for (int row = 0; row < 4 && y + row < height; ++row)
                for (int column = 0; column < 4 && x + column < width; ++column)
                {
                    int i = 4 * row + column;
                    const int* c = palette[(indices >> (2 * i)) & 3];
                    // DXT1 takes its alpha from the palette entry, the other types from their
                    // separate alpha half.
                    int texel[4] = {c[0], c[1], c[2], dxtType == kDxt1 ? c[3] : alpha[i]};
                    unsigned char* p = out + (size_t(y + row) * size_t(width) + size_t(x + column)) *
                                                 size_t(outBytesPerPixel);
                    for (int k = 0; k < outBytesPerPixel; ++k)
                        p[k] = uint8_t(texel[k]);
                }
        }
}

// Lays out a 20-byte header, the compressed levels from the largest down, and for square textures
// an uncompressed tail. chain must hold levelCount levels back to back without padding; its length
// cannot be checked here. out is left empty when the arguments are refused.
bool BuildCtxBytes(const unsigned char* chain, int width, int height, int bytesPerPixel, int levelCount,
                   int quality, std::vector<unsigned char>& out)
{
    out.clear();
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > kMaxCtxSide || height > kMaxCtxSide ||
        (bytesPerPixel != 3 && bytesPerPixel != 4) || levelCount < 1 ||
        levelCount > FullChainLevels(width, height))
        return false;
    quality = QualityLevel(quality);
    const int dxtType = bytesPerPixel == 3 ? kDxt1 : kDxt5;
    // Height is stored before width; ReadBytes reads them in that order.
    PutWord32(out, uint32_t(height));
    PutWord32(out, uint32_t(width));
    PutWord32(out, uint32_t(bytesPerPixel));
    PutWord32(out, uint32_t(levelCount));
    const char* fourCC = dxtType == kDxt1 ? "DXT1" : "DXT5";
    out.insert(out.end(), fourCC, fourCC + 4);
    const unsigned char* level = chain;
    // The levels' starts, for the tail of the last three.
    std::vector<const unsigned char*> starts;
    // Each side halves by itself and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1. The
    // pointer advances by the uncompressed size, as it walks the source chain.
    for (int k = 0, w = width, h = height; k < levelCount;
         ++k, w = std::max(1, w / 2), h = std::max(1, h / 2))
    {
        starts.push_back(level);
        CompressDxtLevel(level, w, h, bytesPerPixel, quality, out);
        level += size_t(w) * size_t(h) * size_t(bytesPerPixel);
    }
    if (width == height)
    {
        // The 4x4, 2x2 and 1x1 levels (those the chain reaches) uncompressed, for drivers that cannot take
        // compressed levels smaller than a block.
        int tailLevels = std::min(levelCount, 3);
        // For a full chain of 256 x 256 there are 9 levels, and k runs over 6, 7 and 8 with sides
        // 4, 2 and 1.
        for (int k = levelCount - tailLevels; k < levelCount; ++k)
        {
            int side = std::max(1, width >> k);
            out.insert(out.end(), starts[size_t(k)],
                       starts[size_t(k)] + size_t(side) * size_t(side) * size_t(bytesPerPixel));
        }
    }
    return true;
}

// Clearing alone would keep the capacity, so shrinking asks for the memory back. The numeric
// fields are left as they were.
void TextureCtx::Free()
{
    decodedPixels.clear();
    decodedPixels.shrink_to_fit();
    fileBytes.clear();
    fileBytes.shrink_to_fit();
}

bool TextureCtx::WriteFile(const unsigned char* pixels, int w, int h, int bpp, int levels,
                           const std::string& name, TextureDirectory directory)
{
    // Runs before pixels is read, so pixels must not point into this object's own decodedPixels or
    // fileBytes.
    Free();
    std::vector<unsigned char> bytes;
    if (!BuildCtxBytes(pixels, w, h, bpp, levels, quality, bytes))
        return false;
    // The fields are set once the bytes are built and before they are written, so they describe
    // the attempted file even when the write fails.
    width = w;
    height = h;
    bytesPerPixel = bpp;
    levelCount = levels;
    dxtType = bpp == 3 ? kDxt1 : kDxt5;
    compressedSize = int(bytes.size());
    return WriteThroughTemporary(name, directory, bytes.data(), bytes.size(), "ctx");
}

bool TextureCtx::ReadFile(const std::string& fileName)
{
    Free();
    std::string path = fileName;
    EnsureExtension(path, "ctx");
    std::vector<char> data;
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(path, kAssetDir, data) <= 0)
        return false;
    return ReadBytes(path, data.data(), data.size());
}

bool TextureCtx::ReadBytes(const std::string& fileName, const char* data, size_t size)
{
    // data must not point into this object's own vectors, which are released here. After a false
    // return the header fields may already hold values from the refused file, so callers should
    // rely on the result first.
    Free();
    fileSize = int(std::min<size_t>(size, 0x7FFFFFFF));
    if (!data || size < size_t(kCtxHeaderSize))
        return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // Masking to 16 bits caps each side at 65535, which keeps the size computations below within
    // 64 bits.
    height = int(Read32(bytes) & 0xFFFF);
    width = int(Read32(bytes + 4) & 0xFFFF);
    uint32_t bpp = Read32(bytes + 8);
    levelCount = int(Read32(bytes + 12) & 0xFF);
    fourCC = Read32(bytes + 16);
    if (std::memcmp(bytes + 16, "DXT1", 4) == 0)
        dxtType = kDxt1;
    else if (std::memcmp(bytes + 16, "DXT3", 4) == 0)
        dxtType = kDxt3;
    else if (std::memcmp(bytes + 16, "DXT5", 4) == 0)
        dxtType = kDxt5;
    // Limited to 1 to 4 because DecodeDxtLevel copies that many entries out of a four-entry texel.
    // The minimum is taken unsigned, so a huge stored value becomes 4 and not a negative number.
    bytesPerPixel = bpp == 0 ? 1 : int(std::min<uint32_t>(bpp, 4));
    if (width == 0 || height == 0)
        return false;
    // The first level must be there whole: a short file is refused, never read past.
    if (int64_t(size) - kCtxHeaderSize < DxtLevelBlockBytes(width, height, dxtType))
    {
        PrintError(FormatString("Bad ctx file - %s\n", fileName.c_str()));
        return false;
    }
    // Allocated only after the length check, so the output is bounded by the data present: an
    // 8-byte DXT1 block decodes to at most 16 * 4 = 64 bytes.
    decodedPixels.assign(size_t(width) * size_t(height) * size_t(bytesPerPixel), 0);
    DecodeDxtLevel(bytes + kCtxHeaderSize, width, height, dxtType, bytesPerPixel, decodedPixels.data());
    return true;
}
