/* The least a program must do to make the four taper files of a working
 * folder, as the yardstick of what zr7-taper save-all costs: read
 * GeneratorLevels.csv and WiringData.csv in the current folder, work out
 * each wire's level of the four sets from its TG's level and its divisor,
 * and write taper1.dat to taper4.dat, 1024 little-endian 32-bit integers
 * each, every file whole, as a file that must survive a crash is written:
 * under a temporary name beside it, synced, renamed over it, the folder
 * synced at the end. It checks nothing else, keeps no mode or group, rounds
 * plainly and ignores ZR75_tapering.ini: everything zr7-taper does beyond
 * this is its own cost.
 *
 *   cc -O2 -o minimal_save_all bench/minimal_save_all.c
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kSets = 4, kMaxTgs = 1024, kRecords = 1024 };

static double levels[kMaxTgs][kSets];
static int32_t records[kSets][kRecords];

/* The fields of a CSV line, split in place at the commas. */
static int Fields(char *line, char **fields, int most)
{
    int count = 0;
    for (char *field = line; count < most; ++count) {
        fields[count] = field;
        char *comma = strchr(field, ',');
        if (!comma)
            return count + 1;
        *comma = '\0';
        field = comma + 1;
    }
    return count;
}

int main(void)
{
    char line[512];
    char *fields[16];
    FILE *generator = fopen("GeneratorLevels.csv", "r");
    if (!generator)
        return 1;
    if (!fgets(line, sizeof line, generator)) /* the header */
        return 1;
    while (fgets(line, sizeof line, generator)) {
        if (Fields(line, fields, 16) < 3 + kSets)
            continue;
        const long tg = strtol(fields[0], NULL, 10);
        if (tg < 1 || tg >= kMaxTgs)
            continue;
        for (int set = 0; set < kSets; ++set)
            levels[tg][set] = strtod(fields[3 + set], NULL);
    }
    fclose(generator);

    FILE *wiring = fopen("WiringData.csv", "r");
    if (!wiring)
        return 1;
    if (!fgets(line, sizeof line, wiring))
        return 1;
    for (int wire = 0; wire < kRecords && fgets(line, sizeof line, wiring); ++wire) {
        if (Fields(line, fields, 16) < 2)
            continue;
        const long tg = strtol(fields[0], NULL, 10);
        const double divisor = strtod(fields[1], NULL);
        if (tg < 1 || tg >= kMaxTgs || divisor <= 0)
            continue;
        for (int set = 0; set < kSets; ++set)
            records[set][wire] = (int32_t)(levels[tg][set] / divisor * 255 + 0.5);
    }
    fclose(wiring);

    for (int set = 0; set < kSets; ++set) {
        char name[16];
        char temporary[32];
        snprintf(name, sizeof name, "taper%d.dat", set + 1);
        snprintf(temporary, sizeof temporary, ".%s.tmp", name);
        unsigned char bytes[4 * kRecords];
        for (int i = 0; i < kRecords; ++i)
            for (int b = 0; b < 4; ++b)
                bytes[4 * i + b] = (unsigned char)((uint32_t)records[set][i] >> (8 * b));
        const int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || write(out, bytes, sizeof bytes) != (ssize_t)sizeof bytes || fsync(out) != 0 ||
            close(out) != 0 || rename(temporary, name) != 0)
            return 1;
    }
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0)
        return 1;
    close(folder);
    return 0;
}
