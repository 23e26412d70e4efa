#!/usr/bin/perl
# Short (8.3) names for the long names of an MSI's files, folders and shortcuts, as Windows
# Installer's Filename type wants them: "SHORT~1.EXT|long name". Reads rows on stdin, tab-separated:
#   C  component  folder
#   F  file  component  name
#   D  folder  parent  name
#   S  shortcut  folder  name
# and prints the changes as "table  key column  key  name column  new value". A folder's files,
# subfolders and shortcuts share its names; names that are 8.3 already are kept and taken first,
# then each long name gets the first free short one, in the order of the keys.
use strict;
use warnings;

my (%folder_of_component, @entries);
while (<STDIN>) {
    chomp;
    my ($kind, $key, $where, $name) = split /\t/, $_, -1;
    if ($kind eq 'C') {
        $folder_of_component{$key} = $where;
    } else {
        push @entries, { kind => $kind, key => $key, where => $where, name => $name };
    }
}

my %column = (
    F => [ 'File', 'File', 'FileName' ],
    D => [ 'Directory', 'Directory', 'DefaultDir' ],
    S => [ 'Shortcut', 'Shortcut', 'Name' ],
);

# 8.3: up to eight characters, a dot and up to three more, printable ASCII without the
# characters a short name cannot hold.
sub is_short {
    my ($name) = @_;
    return $name =~ /^[^.]{1,8}(\.[^.]{1,3})?$/ && $name =~ /^[\x21-\x7e]+$/ && $name !~ m{[\\?|><:/*"+,;=\[\]]};
}

sub clean {
    my ($text) = @_;
    (my $kept = uc $text) =~ s/[^A-Z0-9_\-!#\$%&'()@^`{}~]//g;
    return $kept;
}

sub short_name {
    my ($long, $taken) = @_;
    my ($base, $extension) = $long =~ /^(.*)\.([^.]*)$/ ? ($1, $2) : ($long, '');
    $base = clean($base);
    $base = '_' if $base eq '';
    $extension = substr(clean($extension), 0, 3);
    for (my $n = 1;; $n++) {
        my $tail = "~$n";
        my $candidate = substr($base, 0, 8 - length $tail) . $tail . ($extension ne '' ? ".$extension" : '');
        return $candidate unless $taken->{ uc $candidate }++;
    }
}

my %taken;
my @long;
for my $entry (@entries) {
    # Root folders and folders that only stand for a property have no name of their own.
    next if $entry->{kind} eq 'D' && ($entry->{where} eq '' || $entry->{name} eq '.');
    next if $entry->{name} =~ /\|/;
    $entry->{folder} = $entry->{kind} eq 'F' ? $folder_of_component{ $entry->{where} } : $entry->{where};
    die "short-names.pl: no folder for $entry->{key}\n" unless defined $entry->{folder};
    if (is_short($entry->{name})) {
        $taken{ $entry->{folder} }{ uc $entry->{name} } = 1;
    } else {
        push @long, $entry;
    }
}
for my $entry (sort { $a->{kind} cmp $b->{kind} || $a->{key} cmp $b->{key} } @long) {
    my ($table, $key_column, $name_column) = @{ $column{ $entry->{kind} } };
    my $short = short_name($entry->{name}, $taken{ $entry->{folder} } //= {});
    print join("\t", $table, $key_column, $entry->{key}, $name_column, "$short|$entry->{name}"), "\n";
}
