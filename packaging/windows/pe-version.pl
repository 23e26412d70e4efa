#!/usr/bin/perl
# The file version and languages of a Windows version resource (VS_VERSIONINFO, as wrestool
# --raw extracts it) on stdin, as Windows Installer compares files: "a.b.c.d<TAB>lang,lang".
# The version is the fixed part's (VS_FIXEDFILEINFO), which is what Windows reads; the languages
# are the Translation entries, 0 (neutral) when there are none. Prints nothing for no input.
use strict;
use warnings;
use Encode qw(encode);

binmode STDIN;
my $data = do { local $/; <STDIN> };
# No resource, no version: an unversioned file.
exit 0 if $data eq '';
my $fixed = index($data, pack('V', 0xFEEF04BD));
die "pe-version.pl: no fixed version information\n" if $fixed < 0;
my (undef, undef, $most, $least) = unpack('V4', substr($data, $fixed, 16));
my $version = join '.', $most >> 16, $most & 0xffff, $least >> 16, $least & 0xffff;

# The Translation value: its name in UTF-16 with the terminating zero, padded to 32 bits, then
# pairs of language and code page, as many as the value's length (the WORD before its block's
# type and name) says.
my %seen;
my @languages;
my $name = encode('UTF-16LE', "Translation\0");
my $at = index($data, $name);
if ($at >= 0) {
    my $block = $at - 6;
    my (undef, $length) = unpack('v2', substr($data, $block, 4));
    my $value = ($at + length($name) + 3) & ~3;
    for (my $i = 0; $i + 4 <= $length; $i += 4) {
        my ($language) = unpack('v', substr($data, $value + $i, 2));
        push @languages, $language unless $seen{$language}++;
    }
}
@languages = (0) unless @languages;
print "$version\t", join(',', @languages), "\n";
