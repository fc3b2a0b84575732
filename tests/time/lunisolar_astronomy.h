#pragma once

// An astronomical reckoning of the Chinese lunisolar calendar, kept apart
// from the program's month table and from ICU so that it can check them:
// new moons from the classical series for the moon's phases, the sun's
// apparent longitude from the truncated VSOP87 series for the earth, ΔT
// from the usual polynomial fits. New moons come out within about half a
// minute and solar terms within about a minute, so an event closer to
// midnight than that needs a second look.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/calendar_day.h"
#include "time/lunar_month_table.h"

namespace tallowmere::lunisolar_astronomy {

inline double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Days since 1970-01-01 00:00 China Standard Time (UTC+8); the integer
// part is the day's number (`CalendarDay::dayNumber`).
using ChinaTime = double;

inline constexpr double j2000 = 2451545.0;
inline constexpr double julianDayOfUnixEpoch = 2440587.5;

// Terrestrial minus universal time in seconds, for a decimal year 1900-2150.
inline double deltaT(double year) {
    double t = 0;
    if (year < 1920) {
        t = year - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
    }
    if (year < 1941) {
        t = year - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (year < 1961) {
        t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    }
    if (year < 2050) {
        t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    t = (year - 1820) / 100;
    return -20 + 32 * t * t - 0.5628 * (2150 - year);
}

// An instant in Julian ephemeris days as China Standard Time.
inline ChinaTime chinaTime(double ephemerisDay) {
    const double year = 2000.0 + (ephemerisDay - j2000) / 365.25;
    return ephemerisDay - deltaT(year) / 86400.0 + 8.0 / 24.0 - julianDayOfUnixEpoch;
}

inline double ephemerisDay(platform::CalendarDay day) {
    return static_cast<double>(day.dayNumber()) + julianDayOfUnixEpoch;
}

// ---- New moons -------------------------------------------------------------

// Julian ephemeris day of new moon number k (k = 0 near 2000-01-06).
inline double newMoonEphemerisDay(double k) {
    const double T = k / 1236.85;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double mean = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;
    const double M = radians(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3);
    const double Mp = radians(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    const double F = radians(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    const double Omega = radians(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);
    const double periodic =
        -0.40720 * std::sin(Mp) + 0.17241 * E * std::sin(M) + 0.01608 * std::sin(2 * Mp) + 0.01039 * std::sin(2 * F) +
        0.00739 * E * std::sin(Mp - M) - 0.00514 * E * std::sin(Mp + M) + 0.00208 * E * E * std::sin(2 * M) -
        0.00111 * std::sin(Mp - 2 * F) - 0.00057 * std::sin(Mp + 2 * F) + 0.00056 * E * std::sin(2 * Mp + M) -
        0.00042 * std::sin(3 * Mp) + 0.00042 * E * std::sin(M + 2 * F) + 0.00038 * E * std::sin(M - 2 * F) -
        0.00024 * E * std::sin(2 * Mp - M) - 0.00017 * std::sin(Omega) - 0.00007 * std::sin(Mp + 2 * M) +
        0.00004 * std::sin(2 * Mp - 2 * F) + 0.00004 * std::sin(3 * M) + 0.00003 * std::sin(Mp + M - 2 * F) +
        0.00003 * std::sin(2 * Mp + 2 * F) - 0.00003 * std::sin(Mp + M + 2 * F) + 0.00003 * std::sin(Mp - M + 2 * F) -
        0.00002 * std::sin(Mp - M - 2 * F) - 0.00002 * std::sin(3 * Mp + M) + 0.00002 * std::sin(4 * Mp);
    // The planetary arguments.
    const double arguments[14] = {
        299.77 + 0.107408 * k - 0.009173 * T2,
        251.88 + 0.016321 * k,
        251.83 + 26.651886 * k,
        349.42 + 36.412478 * k,
        84.66 + 18.206239 * k,
        141.74 + 53.303771 * k,
        207.14 + 2.453732 * k,
        154.84 + 7.306860 * k,
        34.52 + 27.261239 * k,
        207.19 + 0.121824 * k,
        291.34 + 1.844379 * k,
        161.72 + 24.198154 * k,
        239.56 + 25.513099 * k,
        331.55 + 3.592518 * k,
    };
    const double weights[14] = {325, 165, 164, 126, 110, 62, 60, 56, 47, 42, 40, 37, 35, 23};
    double planetary = 0;
    for (int index = 0; index < 14; ++index) planetary += weights[index] * 1e-6 * std::sin(radians(arguments[index]));
    return mean + periodic + planetary;
}

// Every new moon from the first day to the last, in order.
inline std::vector<ChinaTime> newMoons(platform::CalendarDay first, platform::CalendarDay last) {
    std::vector<ChinaTime> moons;
    double k = std::floor((first.year - 2000 + (first.month - 1) / 12.0) * 12.3685) - 2;
    for (;; ++k) {
        const ChinaTime moon = chinaTime(newMoonEphemerisDay(k));
        if (moon >= static_cast<double>(last.dayNumber() + 1)) break;
        if (moon >= static_cast<double>(first.dayNumber())) moons.push_back(moon);
    }
    return moons;
}

// ---- The sun ---------------------------------------------------------------

// One term A cos(B + C τ) of a VSOP87 series, τ in Julian millennia from J2000.
struct SeriesTerm {
    double amplitude, phase, frequency;
};

// The earth's heliocentric longitude (L0...L5) and radius (R0...R4), in
// units of 1e-8 radian and 1e-8 au: the truncated series of the standard
// tables, good to about one second of arc.
// clang-format off
inline constexpr SeriesTerm longitude0[] = {
    {175347046, 0, 0}, {3341656, 4.6692568, 6283.0758500}, {34894, 4.62610, 12566.15170}, {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231}, {3136, 3.6277, 77713.7715}, {2676, 4.4181, 7860.4194}, {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698}, {1273, 2.0371, 529.6910}, {1199, 1.1096, 1577.3435}, {990, 5.233, 5884.927},
    {902, 2.045, 26.298}, {857, 3.508, 398.149}, {780, 1.179, 5223.694}, {753, 2.533, 5507.553},
    {505, 4.583, 18849.228}, {492, 4.205, 775.523}, {357, 2.920, 0.067}, {317, 5.849, 11790.629},
    {284, 1.899, 796.298}, {271, 0.315, 10977.079}, {243, 0.345, 5486.778}, {206, 4.806, 2544.314},
    {205, 1.869, 5573.143}, {202, 2.458, 6069.777}, {156, 0.833, 213.299}, {132, 3.411, 2942.463},
    {126, 1.083, 20.775}, {115, 0.645, 0.980}, {103, 0.636, 4694.003}, {102, 0.976, 15720.839},
    {102, 4.267, 7.114}, {99, 6.21, 2146.17}, {98, 0.68, 155.42}, {86, 5.98, 161000.69},
    {85, 1.30, 6275.96}, {85, 3.67, 71430.70}, {80, 1.81, 17260.15}, {79, 3.04, 12036.46},
    {75, 1.76, 5088.63}, {74, 3.50, 3154.69}, {74, 4.68, 801.82}, {70, 0.83, 9437.76},
    {62, 3.98, 8827.39}, {61, 1.82, 7084.90}, {57, 2.78, 6286.60}, {56, 4.39, 14143.50},
    {56, 3.47, 6279.55}, {52, 0.19, 12139.55}, {52, 1.33, 1748.02}, {51, 0.28, 5856.48},
    {49, 0.49, 1194.45}, {41, 5.37, 8429.24}, {41, 2.40, 19651.05}, {39, 6.17, 10447.39},
    {37, 6.04, 10213.29}, {37, 2.57, 1059.38}, {36, 1.71, 2352.87}, {36, 1.78, 6812.77},
    {33, 0.59, 17789.85}, {30, 0.44, 83996.85}, {30, 2.74, 1349.87}, {25, 3.16, 4690.48},
};
inline constexpr SeriesTerm longitude1[] = {
    {628331966747, 0, 0}, {206059, 2.678235, 6283.075850}, {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298}, {109, 2.966, 1577.344}, {93, 2.59, 18849.23}, {72, 1.14, 529.69},
    {68, 1.87, 398.15}, {67, 4.41, 5507.55}, {59, 2.89, 5223.69}, {56, 2.17, 155.42},
    {45, 0.40, 796.30}, {36, 0.47, 775.52}, {29, 2.65, 7.11}, {21, 5.34, 0.98},
    {19, 1.85, 5486.78}, {19, 4.97, 213.30}, {17, 2.99, 6275.96}, {16, 0.03, 2544.31},
    {16, 1.43, 2146.17}, {15, 1.21, 10977.08}, {12, 2.83, 1748.02}, {12, 3.26, 5088.63},
    {12, 5.27, 1194.45}, {12, 2.08, 4694.00}, {11, 0.77, 553.57}, {10, 1.30, 6286.60},
    {10, 4.24, 1349.87}, {9, 2.70, 242.73}, {9, 5.64, 951.72}, {8, 5.30, 2352.87},
    {6, 2.65, 9437.76}, {6, 4.67, 4690.48},
};
inline constexpr SeriesTerm longitude2[] = {
    {52919, 0, 0}, {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42}, {10, 0.76, 18849.23}, {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55}, {3, 1.19, 242.73}, {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57}, {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
inline constexpr SeriesTerm longitude3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52}, {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
inline constexpr SeriesTerm longitude4[] = {
    {114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15},
};
inline constexpr SeriesTerm longitude5[] = {
    {1, 3.14, 0},
};

inline constexpr SeriesTerm radius0[] = {
    {100013989, 0, 0}, {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170}, {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849}, {1576, 2.8469, 7860.4194}, {925, 5.453, 11506.770}, {542, 4.564, 3930.210},
    {472, 3.661, 5884.927}, {346, 0.964, 5507.553}, {329, 5.900, 5223.694}, {307, 0.299, 5573.143},
    {243, 4.273, 11790.629}, {212, 5.847, 1577.344}, {186, 5.022, 10977.079}, {175, 3.012, 18849.228},
    {110, 5.055, 5486.778}, {98, 0.89, 6069.78}, {86, 5.69, 15720.84}, {86, 1.27, 161000.69},
    {65, 0.27, 17260.15}, {63, 0.92, 529.69}, {57, 2.01, 83996.85}, {56, 5.24, 71430.70},
    {49, 3.25, 2544.31}, {47, 2.58, 775.52}, {45, 5.54, 9437.76}, {43, 6.01, 6275.96},
    {39, 5.36, 4694.00}, {38, 2.39, 8827.39}, {37, 0.83, 19651.05}, {37, 4.90, 12139.55},
    {36, 1.67, 12036.46}, {35, 1.84, 2942.46}, {33, 0.24, 7084.90}, {32, 0.18, 5088.63},
    {32, 1.78, 398.15}, {28, 1.21, 6286.60}, {28, 1.90, 6279.55}, {26, 4.59, 10447.39},
};
inline constexpr SeriesTerm radius1[] = {
    {103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}, {702, 3.142, 0}, {32, 1.02, 18849.23},
    {31, 2.84, 5507.55}, {25, 1.32, 5223.69}, {18, 1.42, 1577.34}, {10, 5.91, 10977.08},
    {9, 1.42, 6275.96}, {9, 0.27, 5486.78},
};
inline constexpr SeriesTerm radius2[] = {
    {4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0}, {9, 3.63, 77713.77},
    {6, 1.87, 5573.14}, {3, 5.47, 18849.23},
};
inline constexpr SeriesTerm radius3[] = {
    {145, 4.273, 6283.076}, {7, 3.92, 12566.15},
};
inline constexpr SeriesTerm radius4[] = {
    {4, 2.56, 6283.08},
};
// clang-format on

// Σ τ^n Σ A cos(B + C τ) over the series of powers n = 0, 1, ...
inline double evaluate(std::span<const std::span<const SeriesTerm>> powers, double tau) {
    double total = 0;
    double factor = 1;
    for (const std::span<const SeriesTerm> terms : powers) {
        double sum = 0;
        for (const SeriesTerm& term : terms) sum += term.amplitude * std::cos(term.phase + term.frequency * tau);
        total += sum * factor;
        factor *= tau;
    }
    return total * 1e-8;
}

// The sun's apparent geocentric longitude in degrees, 0...360, at an
// instant in Julian ephemeris days: the earth's heliocentric longitude
// turned round, moved to the FK5 frame, with nutation (its four largest
// terms, good to half a second of arc) and aberration.
inline double apparentSolarLongitude(double ephemerisDay) {
    const double tau = (ephemerisDay - j2000) / 365250.0;
    const std::span<const SeriesTerm> longitudes[] = {longitude0, longitude1, longitude2,
                                                      longitude3, longitude4, longitude5};
    const std::span<const SeriesTerm> radii[] = {radius0, radius1, radius2, radius3, radius4};
    const double heliocentric = evaluate(longitudes, tau) * 180.0 / std::numbers::pi;
    const double distance = evaluate(radii, tau);

    const double T = tau * 10;
    const double fk5 = -0.09033 / 3600.0;
    const double sunMean = radians(280.4665 + 36000.7698 * T);
    const double moonMean = radians(218.3165 + 481267.8813 * T);
    const double node = radians(125.04452 - 1934.136261 * T);
    const double nutation = (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sunMean) - 0.23 * std::sin(2 * moonMean) +
                             0.21 * std::sin(2 * node)) /
                            3600.0;
    const double aberration = -20.4898 / 3600.0 / distance;
    const double longitude = heliocentric + 180.0 + fk5 + nutation + aberration;
    return longitude - 360.0 * std::floor(longitude / 360.0);
}

// A major solar term: the sun's apparent longitude at a multiple of 30
// degrees (0 at the spring equinox, 270 at the winter solstice).
struct MajorTerm {
    ChinaTime time;
    int longitude;
};

// Every major term from the first day to the last, in order.
inline std::vector<MajorTerm> majorTerms(platform::CalendarDay first, platform::CalendarDay last) {
    constexpr double daysPerDegree = 365.2422 / 360.0;
    std::vector<MajorTerm> terms;
    double instant = ephemerisDay(first) - 2;
    int target = static_cast<int>(std::ceil(apparentSolarLongitude(instant) / 30.0)) * 30 % 360;
    for (;;) {
        for (int step = 0; step < 20; ++step) {
            double behind = target - apparentSolarLongitude(instant);
            behind -= 360.0 * std::floor((behind + 180.0) / 360.0);
            instant += behind * daysPerDegree;
            if (std::fabs(behind) < 1e-9) break;
        }
        const ChinaTime time = chinaTime(instant);
        if (time >= static_cast<double>(last.dayNumber() + 1)) break;
        if (time >= static_cast<double>(first.dayNumber())) terms.push_back({time, target});
        target = (target + 30) % 360;
        instant += 30 * daysPerDegree;
    }
    return terms;
}

// ---- The months ------------------------------------------------------------

// Numbers months by the major terms: the month holding the winter solstice
// is the eleventh; when thirteen months run from one such month to the
// next, the first of them without a major term is the leap month and
// repeats the number before it. `starts` are the months' first days in
// order, `termDays` the days of the major terms with their longitudes.
// Gives the months from the first that holds a winter solstice to the last.
inline std::vector<LunarMonthStart> numberMonths(const std::vector<platform::CalendarDay>& starts,
                                                 const std::vector<std::pair<platform::CalendarDay, int>>& termDays) {
    // Which major terms each month holds (the last start only ends a month).
    std::vector<std::vector<int>> held(starts.size());
    for (const auto& [day, longitude] : termDays) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), day);
        if (next == starts.begin() || next == starts.end()) continue;
        held[static_cast<std::size_t>(next - starts.begin()) - 1].push_back(longitude);
    }
    std::vector<std::size_t> solstices;
    for (std::size_t index = 0; index < held.size(); ++index) {
        for (int longitude : held[index]) {
            if (longitude == 270) solstices.push_back(index);
        }
    }
    std::vector<LunarMonthStart> months;
    for (std::size_t pair = 0; pair + 1 < solstices.size(); ++pair) {
        const std::size_t from = solstices[pair], to = solstices[pair + 1];
        std::size_t leap = to;
        if (to - from == 13) {
            for (std::size_t index = from + 1; index < to && leap == to; ++index) {
                if (held[index].empty()) leap = index;
            }
        }
        int number = 11;
        for (std::size_t index = from; index < to; ++index) {
            const bool isLeapMonth = index == leap;
            if (index != from && !isLeapMonth) number = number % 12 + 1;
            months.push_back({starts[index], number, isLeapMonth});
        }
    }
    if (!solstices.empty()) months.push_back({starts[solstices.back()], 11, false});
    return months;
}

}  // namespace tallowmere::lunisolar_astronomy
